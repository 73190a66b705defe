/*
 * Builds one hand-made study day and runs SummarizeStudy over it. It then checks the medians and
 * shares for the passes and for all judged stocks, and the per-phase table with its difference
 * rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "screening/study.h"
#include "screening/study_summary.h"
#include "screening/study_tables.h"

namespace kestrova {
namespace {

// One day whose later high is known for four passes and five judged stocks.
StudyResult HandMadeStudy() {
  StudyResult study;
  StudyDay day{101, 20050601, 101, MarketPhase::kBottomZone, {}, 0};
  StudyLevel level{20, {{4, 3}}, {}};
  for (auto [close, high, bars] :
       {std::tuple{100.0f, 110.0f, 3}, {100.0f, 90.0f, 0}, {100.0f, 104.0f, 10}, {100.0f, 130.0f, 20}}) {
    StudyPass pass;
    pass.slot = 101;
    pass.phase = MarketPhase::kBottomZone;
    pass.entry.close = close;
    pass.listedSlot = 101;
    // The later high comes bars + 1 after the listed slot. The pass gains are 10, -10, 4 and 30 %
    // and the bar counts 3, 0, 10 and 20, giving medians of 7 and 6.5.
    pass.later = {high, 101 + bars + 1};
    study.passes.push_back(pass);
    day.judged.push_back({close, pass.later, {}});
  }
  // A fifth stock is judged but not passed. It gains 0.5 % with its high 48 bars on, so baseline
  // success is 4 of 5 and the gain and bar medians become 4 and 10.
  day.judged.push_back({200, {201, 150}, {}});
  study.days = {day};
  study.levels = {level};
  SummarizeStudy(study);
  return study;
}

TEST(SummarizeStudy, TakesMediansOfGainAndBars) {
  StudyResult study = HandMadeStudy();
  const StudySummary& summary = study.Passes(0, nullptr);
  EXPECT_EQ(summary.count, 4);
  // Three of the four highs lie above the close. The +5 % and +10 % marks are reached by the 10 %
  // and 30 % gains, so a gain of exactly 10 % counts as reached.
  EXPECT_DOUBLE_EQ(summary.successShare, 75);
  EXPECT_DOUBLE_EQ(summary.reach5Share, 50);
  EXPECT_DOUBLE_EQ(summary.reach10Share, 50);
  EXPECT_DOUBLE_EQ(summary.medianGainPct, 7);
  EXPECT_DOUBLE_EQ(summary.medianBars, 6.5);
  StudySummary base = SummarizeBaselineDay(study.days[0]);
  EXPECT_EQ(base.count, 5);
  EXPECT_DOUBLE_EQ(base.successShare, 80);
  EXPECT_DOUBLE_EQ(base.medianGainPct, 4);
  EXPECT_DOUBLE_EQ(base.medianBars, 10);
}

TEST(SummarizeStudy, TablesPassesBaselineAndEdgePerPhase) {
  StudyResult study = HandMadeStudy();
  std::vector<std::vector<std::string>> table = StudySummaryTable(study, 0);
  // A header row, then three rows for each of the bottom zone, the technical rebound and the whole
  // sample: the passes, the whole market and their difference.
  ASSERT_EQ(table.size(), 10u);
  EXPECT_EQ(table[0], (std::vector<std::string>{"局面", "対象", "日数", "銘柄数", "成功率(%)", "+5%到達(%)",
                                                "+10%到達(%)", "損益中央値(%)", "日柄中央値", "5日後騰落中央値(%)",
                                                "5日後上昇(%)", "20日後騰落中央値(%)", "20日後上昇(%)",
                                                "60日後騰落中央値(%)", "60日後上昇(%)", "高値前下落中央値(%)"}));
  // The hand-made courses carry no later closes or lows: those figures stand at 0.
  std::vector<std::string> noMoves = {"0.00", "0.0", "0.00", "0.0", "0.00", "0.0", "0.00"};
  auto withMoves = [&noMoves](std::vector<std::string> row) {
    row.insert(row.end(), noMoves.begin(), noMoves.end());
    return row;
  };
  EXPECT_EQ(table[1], withMoves({"底値圏", "合格", "1", "4", "75.0", "50.0", "50.0", "7.00", "6.5"}));
  EXPECT_EQ(table[2], withMoves({"底値圏", "市場全体", "1", "5", "80.0", "40.0", "40.0", "4.00", "10.0"}));
  // Each difference is the passes minus the market, shown signed: 75 - 80, 50 - 40, 7 - 4 and 6.5
  // - 10.
  EXPECT_EQ(table[3], withMoves({"底値圏", "差", "", "", "-5.0", "+10.0", "+10.0", "+3.00", "-3.5"}));
  EXPECT_EQ(table[4], withMoves({"技術的反発", "合格", "0", "0", "0.0", "0.0", "0.0", "0.00", "0.0"}));
  EXPECT_EQ(table[6], withMoves({"技術的反発", "差", "", "", "0.0", "0.0", "0.0", "0.00", "0.0"}));
  EXPECT_EQ(table[9][0], "全体");
  EXPECT_EQ(table[9][4], "-5.0");
  std::vector<std::vector<std::string>> days = StudyBaselineDayRows(study);
  ASSERT_EQ(days.size(), 2u);
  ASSERT_EQ(days[0].size(), 13u);
  EXPECT_EQ(days[0][6], "BaselineMedianReturn5");
  EXPECT_EQ(days[0][12], "BaselineMedianDrop");
  EXPECT_EQ(days[1], withMoves({"101", "2005/06/01", "底値圏", "5", "80.0", "4.00"}));
}

}  // namespace
}  // namespace kestrova
