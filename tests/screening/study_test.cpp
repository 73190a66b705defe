#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "data/bar_series.h"
#include "data/file_io.h"
#include "data/result_file.h"
#include "data/study_files.h"
#include "indicators/oscillators.h"
#include "market_fixture.h"
#include "screening/day_edges.h"
#include "screening/market_phase.h"
#include "screening/result_list.h"
#include "screening/screening_run.h"
#include "screening/study.h"
#include "screening/study_files.h"
#include "screening/study_summary.h"
#include "screening/study_tables.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::MarketFixture;

// Random walks that drift down with rallies, so that stocks pass on many different days.
std::vector<PriceRecord> RandomWalk(std::mt19937& random, int first) {
  std::vector<PriceRecord> records(300);
  float close = 300 + static_cast<float>(random() % 3000);
  for (int slot = first; slot <= 300; ++slot) {
    float open = close;
    close = std::max(20.0f, close * (1 + (static_cast<float>(random() % 1000) - 520) / 12000));
    close = std::round(close);
    float high = std::max(open, close) + static_cast<float>(random() % 5);
    float low = std::min(open, close) - static_cast<float>(random() % 5);
    records[slot - 1] = {open, high, low, close, 300.0 + random() % 900, 0};
  }
  if (random() % 3 == 0) records[150 + random() % 100].adjustPct = 100;
  return records;
}

class StudyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::mt19937 random(11);
    std::vector<float> table = {1004, 1014};
    for (int i = 0; i < 24; ++i) {
      int code = 1301 + i;
      market.AddStock(code, "銘柄" + std::to_string(i), RandomWalk(random, 1 + static_cast<int>(random() % 120)));
      table.push_back(static_cast<float>(code));
    }
    market.WriteTable(table);
    // Advancers collapse around slot 200, so the breadth ratio makes a V-bottom below 70.
    std::vector<PriceRecord> advancers = testing::FlatSeries(100);
    for (int slot = 190; slot <= 205; ++slot) advancers[slot - 1] = testing::FlatBar(10);
    ASSERT_TRUE(WritePriceFile(market.dir(), kDaily, 1014, advancers));
  }
  MarketFixture market;
};

// The bars of `code` as they stood on `slot`: adjusted for the splits up to it only.
BarSeries BarsAsTheyStood(const std::string& dir, int code, int slot) {
  BarSeries bars;
  bars.CurrentCode = static_cast<float>(code);
  LoadBarSeries(dir, kDaily, bars);
  for (int k = slot + 1; k <= kSlots; ++k) bars.AdjustPct[static_cast<std::size_t>(k)] = 0;
  AdjustBarSeries(bars);
  return bars;
}

// Whether `code` splits after `slot`.
bool SplitsAfter(const std::string& dir, int code, int slot) {
  BarSeries bars;
  bars.CurrentCode = static_cast<float>(code);
  LoadBarSeries(dir, kDaily, bars);
  return std::any_of(bars.AdjustPct.begin() + slot + 1, bars.AdjustPct.end(), [](int16_t pct) { return pct != 0; });
}

// The stocks and the table entries below 1301 as a search walks them: every stock with a name record.
std::vector<int> NamedStocks() {
  std::vector<int> codes;
  for (int i = 0; i < 24; ++i) codes.push_back(1301 + i);
  return codes;
}

TEST_F(StudyTest, AgreesWithASearchOnEachDay) {
  Workspace studied = market.StartUp();
  StudyResult study;
  ASSERT_TRUE(RunStudy(studied, 101, 299, DefaultOversoldLevels(), study));
  ASSERT_EQ(study.days.size(), 199u);
  int bottomDays = 0;
  for (const StudyDay& day : study.days) bottomDays += day.phase == MarketPhase::kBottomZone;
  EXPECT_GT(bottomDays, 0);
  int searched = study.SearchLevelIndex();
  EXPECT_EQ(study.levels[searched].oversold, 20);
  int passes = 0;
  for (const StudyDayCount& count : study.levels[searched].counts) passes += count.passes;
  EXPECT_GT(passes, 30);

  for (int s = 101; s <= 299; s += 3) {
    Workspace ws = market.StartUp();
    ws.CursorX = static_cast<float>(s - 20);
    PhaseDecision decision = MarketPhaseCheck(ws);
    EXPECT_EQ(study.days[s - 101].phase, decision.phase) << "slot " << s;
    ASSERT_TRUE(ScreeningRun(ws, {}).status);
    ASSERT_TRUE(LoadDailyCalendar(ws));
    ResultList list = ReadResultList(ws);
    ComputeLaterHighs(ws, list.rows, {});
    std::vector<ResultRow> studiedRows;
    for (const StudyPass& pass : DayPasses(study, searched, s))
      studiedRows.push_back(StudyPassRow(pass, study.calendar));
    // The search lists prices adjusted for every split of its window; the study lists those of the
    // day, which differ for a stock that splits after it.
    ResultFileContent searchedFile = ReadResultFile(market.dir());
    ASSERT_EQ(searchedFile.entries.size(), list.rows.size());
    for (std::size_t i = 0; i < list.rows.size() && i < studiedRows.size(); ++i) {
      if (!SplitsAfter(market.dir(), std::stoi(list.rows[i][1]), s)) continue;
      for (std::size_t column : {3, 4, 5}) studiedRows[i][column] = list.rows[i][column];
      searchedFile.entries[i].close = DayPasses(study, searched, s)[i].entry.close;
    }
    EXPECT_EQ(studiedRows, list.rows) << "slot " << s;
    // The day's own file lists the same rows without touching the search's result file.
    testing::TempDir asOfDay;
    ASSERT_TRUE(WriteResultFile(asOfDay.path(), searchedFile.searchDate, searchedFile.entries));
    ASSERT_TRUE(WriteStudyDayFile(market.dir(), study, searched, s));
    EXPECT_EQ(ReadWholeFile(StudyDayFilePath(market.dir())), ReadWholeFile(ResultFilePath(asOfDay.path())));
    EXPECT_EQ(study.levels[searched].counts[s - 101].passes, static_cast<int>(list.rows.size()));
  }
}

// The baseline of a day lists every stock a search on it judges, with the later high that the result
// list would find for it; each level passes exactly the judged stocks that close up above the floor,
// trade enough and whose full oscillator series stands at or below the level.
TEST_F(StudyTest, BaselineAndSweepMatchEveryStockJudgedOneByOne) {
  StudyResult study;
  ASSERT_TRUE(RunStudy(market.StartUp(), 101, 299, {30, 10, 25, 15}, study));
  ASSERT_EQ(study.levels.size(), 5u);
  Workspace ws = market.StartUp();
  std::vector<std::size_t> passesAt(study.levels.size());
  int judgedTotal = 0;
  for (int s = 101; s <= 299; s += 7) {
    const StudyDay& day = study.days[s - 101];
    ASSERT_EQ(day.slot, s);
    std::vector<LaterCourse> expected;
    std::vector<std::vector<int>> expectedCodes(study.levels.size());
    for (int code : NamedStocks()) {
      ws.bars = BarsAsTheyStood(ws.DataDir, code, s);
      if (!HasHistoryFor(s, ws.bars)) continue;
      // The later high as the bars stood at its horizon's end, in the prices of the day.
      BarSeries horizon = BarsAsTheyStood(ws.DataDir, code, day.listedSlot + kLaterHighBars);
      LaterHigh later = FindLaterHigh(horizon, day.listedSlot);
      if (horizon.AdjClose[s] != ws.bars.AdjClose[s]) {
        later.high = static_cast<float>(later.high * (ws.bars.AdjClose[s] / static_cast<double>(horizon.AdjClose[s])));
      }
      expected.push_back({ws.bars.AdjClose[s], later, {}});
      Series rsi{}, rci{};
      CriterionOscillators(ws.bars, rsi, rci);
      float osc = ComboOsc(rsi[s], rci[s]);
      for (std::size_t l = 0; l < study.levels.size(); ++l) {
        if (ClosedUpAboveFloor(s, ws.bars) && TradesEnough(s, ws.bars) && osc <= study.levels[l].oversold) {
          expectedCodes[l].push_back(code);
        }
      }
    }
    ASSERT_EQ(day.judged.size(), expected.size()) << "slot " << s;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(day.judged[i].close, expected[i].close) << "slot " << s << " stock " << i;
      EXPECT_EQ(day.judged[i].later.high, expected[i].later.high) << "slot " << s << " stock " << i;
      EXPECT_EQ(day.judged[i].later.slot, expected[i].later.slot) << "slot " << s << " stock " << i;
    }
    EXPECT_EQ(day.successes, std::count_if(expected.begin(), expected.end(),
                                           [](const LaterCourse& c) { return c.later.high > c.close; }));
    judgedTotal += static_cast<int>(expected.size());
    for (std::size_t l = 0; l < study.levels.size(); ++l) {
      std::vector<int> codes;
      for (const StudyPass& pass : DayPasses(study, static_cast<int>(l), s)) codes.push_back(pass.entry.code);
      EXPECT_EQ(codes, expectedCodes[l]) << "slot " << s << " level " << study.levels[l].oversold;
      EXPECT_EQ(study.levels[l].counts[s - 101].passes, static_cast<int>(codes.size()));
      passesAt[l] += codes.size();
    }
  }
  EXPECT_GT(judgedTotal, 300);
  // The sample holds days where the levels tell stocks apart.
  EXPECT_LT(passesAt.front(), passesAt[2]);
  EXPECT_LT(passesAt[2], passesAt.back());
}

TEST_F(StudyTest, SummarisesPerPhase) {
  StudyResult study;
  ASSERT_TRUE(RunStudy(market.StartUp(), 150, 250, {}, study));
  ASSERT_EQ(study.levels.size(), 1u);
  MarketPhase bottom = MarketPhase::kBottomZone, rebound = MarketPhase::kTechnicalRebound;
  for (bool baseline : {false, true}) {
    auto summarize = [&](const MarketPhase* phase) {
      return baseline ? study.Baseline(phase) : study.Passes(0, phase);
    };
    StudySummary all = summarize(nullptr), bottoms = summarize(&bottom), rebounds = summarize(&rebound);
    EXPECT_EQ(all.days, 101);
    EXPECT_EQ(bottoms.days + rebounds.days, all.days);
    EXPECT_EQ(bottoms.count + rebounds.count, all.count);
    EXPECT_GE(all.successShare, all.reach5Share);
    EXPECT_GE(all.reach5Share, all.reach10Share);
  }
  int successes = 0, judged = 0, judgedSuccesses = 0;
  for (const StudyPass& pass : study.passes) successes += pass.later.high > pass.entry.close;
  for (const StudyDay& day : study.days) {
    judged += static_cast<int>(day.judged.size());
    for (const LaterCourse& course : day.judged) judgedSuccesses += course.later.high > course.close;
  }
  StudySummary passes = study.Passes(0, nullptr), base = study.Baseline(nullptr);
  EXPECT_EQ(passes.count, static_cast<int>(study.passes.size()));
  EXPECT_DOUBLE_EQ(passes.successShare, 100.0 * successes / passes.count);
  EXPECT_EQ(base.count, judged);
  EXPECT_GT(base.count, passes.count);
  EXPECT_DOUBLE_EQ(base.successShare, 100.0 * judgedSuccesses / judged);
}

// Four stocks after day 200, each at a close of 100 or 1005 that day:
// - rises 10 % in 5 bars, falls 10 % by 20 bars, ends 20 % up after 60; its later high (150 at 230)
//   comes after a low of 80 at 203; a low of 50 after the high does not count; its high within 20
//   bars is 110 (+10 %);
// - ends its bars at 210: 102 after 5 bars, its last close 95 after 20 and 60; high 108 at 207 (+8 %)
//   after a low of 97 at 202;
// - stays flat at 100;
// - falls to 1005 on day 200 (a pass) and rises by 10 a bar, its lows with it: 1205 within 20 bars.
TEST(StudyMoves, TakesLaterClosesAndTheLowestLowBeforeTheHigh) {
  constexpr int kDay = 200;
  MarketFixture market;
  std::vector<PriceRecord> swings = testing::FlatSeries(100);
  swings[kDay + 3 - 1].low = 80;
  swings[kDay + 5 - 1] = testing::FlatBar(110);
  swings[kDay + 20 - 1] = testing::FlatBar(90);
  swings[230 - 1].high = 150;
  swings[240 - 1].low = 50;
  swings[kDay + 60 - 1] = testing::FlatBar(120);
  std::vector<PriceRecord> ending = testing::FlatSeries(100, 1, 210);
  ending[kDay + 2 - 1].low = 97;
  ending[kDay + 5 - 1] = testing::FlatBar(102);
  ending[207 - 1].high = 108;
  ending[210 - 1] = testing::FlatBar(95);
  market.AddStock(1301, "振幅", swings);
  market.AddStock(1302, "上場廃止", ending);
  market.AddStock(1303, "横ばい", testing::FlatSeries(100));
  market.AddStock(1304, "反発", testing::FallThenRise(2000, 5, kDay, 10));
  market.WriteTable({1301, 1302, 1303, 1304});
  StudyResult study;
  ASSERT_TRUE(RunStudy(market.StartUp(), kDay, kDay, {}, study));

  const StudyDay& day = study.days.at(0);
  ASSERT_EQ(day.judged.size(), 4u);
  struct Expected {
    std::array<float, kHorizons> closeAfter;
    float lowest;
    float nearHigh;
  };
  std::vector<Expected> expected = {{{110, 90, 120}, 80, 110},
                                    {{102, 95, 95}, 97, 108},
                                    {{100, 100, 100}, 100, 100},
                                    {{1055, 1205, 1605}, 1015, 1205}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(day.judged[i].moves.closeAfter, expected[i].closeAfter) << "stock " << i;
    EXPECT_EQ(day.judged[i].moves.lowest, expected[i].lowest) << "stock " << i;
    EXPECT_EQ(day.judged[i].moves.nearHigh, expected[i].nearHigh) << "stock " << i;
  }
  StudySummary base = SummarizeBaselineDay(day);
  EXPECT_DOUBLE_EQ(base.medianReturnPct[0], (2 + 50.0 / 1005 * 100) / 2);
  EXPECT_DOUBLE_EQ(base.medianReturnPct[1], -2.5);
  EXPECT_DOUBLE_EQ(base.medianReturnPct[2], 10);
  EXPECT_EQ(base.aboveShare, (std::array<double, kHorizons>{75, 25, 50}));
  EXPECT_DOUBLE_EQ(base.medianDropPct, -1.5);
  EXPECT_DOUBLE_EQ(study.Baseline(nullptr).medianDropPct, -1.5);
  EXPECT_DOUBLE_EQ(base.nearReach5Share, 75);  // +10, +8 and +19.9 %
  EXPECT_DOUBLE_EQ(base.nearReach10Share, 50);
  EXPECT_DOUBLE_EQ(base.medianNearGainPct, 9);

  // The day's edge on the near high: the pass's gain and reach against the mean of all four.
  DayMeans means = MeansOfDays(study, study.SearchLevelIndex()).at(0);
  double passGain = (1205 - 1005) / 1005.0 * 100;
  EXPECT_DOUBLE_EQ(*means.Edge(kNearGainMeasure, Benchmark::kMarket), passGain - (10 + 8 + 0 + passGain) / 4);
  EXPECT_DOUBLE_EQ(*means.Edge(kNearReach5Measure, Benchmark::kMarket), 100 - 75);
  EXPECT_DOUBLE_EQ(*means.Edge(kNearReach10Measure, Benchmark::kMarket), 100 - 50);
  EXPECT_FALSE(means.Edge(kNearGainMeasure, Benchmark::kIndex));  // the index has closes only

  auto pass =
      std::find_if(study.passes.begin(), study.passes.end(), [](const StudyPass& p) { return p.entry.code == 1304; });
  ASSERT_NE(pass, study.passes.end());
  EXPECT_EQ(StudyPassMoveTexts(*pass), (std::vector<std::string>{"4.98", "19.90", "59.70", "1.00", "19.90"}));
}

// A day judges a stock only with the bars it had that day:
// - 1301 falls steadily but has no quote on day 150 (an empty bar that the load fills from day 149,
//   which would open at its close and pass): it is judged on 149 and 151, not on 150;
// - 1302 falls alike and trades every day;
// - 1303's bars end on day 140: it is judged on no day after;
// - 1304 falls by 4 a bar to day 160, then rises by 6, and splits in two on day 180: its prices of day
//   150 read as they traded, the later high after it too (1670 on day 211, stored as 835).
// The index 1004 closes at 100 + its slot: from day 150 it gains 5, 20 and 60 on 250.
TEST(StudyPointInTime, JudgesTheBarsOfTheDayAsTheyStood) {
  MarketFixture market;
  std::vector<PriceRecord> index(300);
  for (int slot = 1; slot <= 300; ++slot) index[slot - 1] = testing::FlatBar(static_cast<float>(100 + slot));
  ASSERT_TRUE(WritePriceFile(market.dir(), kDaily, 1004, index));
  std::vector<PriceRecord> gap = testing::FallThenRise(1000, 2, 250, 1);
  gap[150 - 1] = {};
  std::vector<PriceRecord> split = testing::FallThenRise(2000, 4, 160, 6);
  for (int slot = 180; slot <= 300; ++slot) split[slot - 1] = testing::FlatBar(split[slot - 1].close / 2);
  split[180 - 1].adjustPct = 100;
  market.AddStock(1301, "休み", gap);
  market.AddStock(1302, "毎日", testing::FallThenRise(1000, 2, 250, 1));
  market.AddStock(1303, "廃止", testing::FlatSeries(500, 1, 140));
  market.AddStock(1304, "分割", split);
  market.WriteTable({1301, 1302, 1303, 1304});
  StudyResult study;
  ASSERT_TRUE(RunStudy(market.StartUp(), 101, 299, {}, study));
  auto codesOn = [&study](int slot) {
    std::vector<int> codes;
    for (const StudyPass& pass : DayPasses(study, study.SearchLevelIndex(), slot)) codes.push_back(pass.entry.code);
    return codes;
  };
  struct Case {
    int slot;
    std::size_t judged;
    std::vector<int> passes;
  };
  for (const Case& c : {Case{139, 4, {1301, 1302, 1304}}, Case{149, 3, {1301, 1302, 1304}}, Case{150, 2, {1302, 1304}},
                        Case{151, 3, {1301, 1302, 1304}}}) {
    EXPECT_EQ(study.days[static_cast<std::size_t>(c.slot - 101)].judged.size(), c.judged) << "day " << c.slot;
    EXPECT_EQ(codesOn(c.slot), c.passes) << "day " << c.slot;
  }
  std::vector<StudyPass> day150 = DayPasses(study, study.SearchLevelIndex(), 150);
  const StudyPass& splitting = day150.at(1);
  EXPECT_EQ(splitting.entry.close, 2000 - 4 * 149);
  EXPECT_EQ(splitting.later.high, 1670);
  EXPECT_EQ(splitting.later.slot, 211);
  EXPECT_EQ(StudyPassRow(splitting, study.calendar)[4], "1670");
  const StudyDay& day = study.days[150 - 101];
  for (std::size_t h = 0; h < kHorizons; ++h) EXPECT_DOUBLE_EQ(day.indexChange[h], kHorizonBars[h] * 100.0 / 250);
  EXPECT_TRUE(std::isnan(study.days[260 - 101].indexChange[2]));
}

// A day whose horizon runs past the calendar's end is 未確定 at that horizon and left out of the
// daily edges: the last 4 days at 5 bars, the last 19 at 20, the last 59 at 60.
TEST_F(StudyTest, LeavesDaysWhoseHorizonRunsPastTheEndUnsettled) {
  StudyResult study;
  ASSERT_TRUE(RunStudy(market.StartUp(), 101, 299, {}, study));
  std::vector<DayMeans> days = MeansOfDays(study, study.SearchLevelIndex());
  ASSERT_EQ(days.size(), 199u);
  using Settled = std::array<bool, kDayMeasures>;
  EXPECT_EQ(days[295 - 101].settled, (Settled{true, false, false, false, false, false}));
  EXPECT_EQ(days[280 - 101].settled, (Settled{true, true, false, true, true, true}));
  EXPECT_EQ(days[296 - 101].settled, Settled{});
  EXPECT_EQ(days[240 - 101].settled, (Settled{true, true, true, true, true, true}));
  EXPECT_EQ(days[296 - 101].judged, (std::array<int, kDayMeasures>{}));
  std::vector<std::vector<std::string>> table = EdgeTable(days, "指数");
  ASSERT_EQ(table.size(), 1u + 3 * (kHorizons * 2 + 3));
  EXPECT_EQ(table[0][9], "未確定日数");
  for (auto [row, unsettled] :
       {std::pair{1, "4"}, {2, "4"}, {3, "19"}, {5, "59"}, {6, "59"}, {7, "19"}, {8, "19"}, {9, "19"}}) {
    EXPECT_EQ(table[row][9], unsettled) << row;
  }
  EXPECT_EQ(table[7][1], "20日高値");
  EXPECT_EQ(table[9][1], "20日+10%到達");
  EXPECT_EQ(table[6][2], "指数");
  int settledDays = 0;
  for (const DayMeans& day : days) settledDays += day.Edge(2, Benchmark::kMarket).has_value();
  EXPECT_EQ(table[5][8], std::to_string(settledDays));
  EXPECT_GT(settledDays, 10);
}

// The CSV marks 未確定 every pass whose later high runs past the calendar's end, which the
// walk-forward would not count yet: the passes after slot 239.
TEST_F(StudyTest, MarksPassesWhoseHorizonRunsPastTheEndUnsettled) {
  StudyResult study;
  ASSERT_TRUE(RunStudy(market.StartUp(), 101, 299, {}, study));
  std::vector<std::vector<std::string>> rows = StudyPassRows(study);
  ASSERT_EQ(rows[0].back(), "Unsettled");
  int settled = 0, unsettled = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    bool past = std::stoi(rows[i][0]) > kSlots - kLaterHighBars;
    EXPECT_EQ(rows[i].back(), past ? "未確定" : "") << rows[i][0];
    ++(past ? unsettled : settled);
  }
  EXPECT_GT(settled, 0);
  EXPECT_GT(unsettled, 0);
}

// However many stretches of the stock table are judged at once, every day lists the same courses in
// stock table order, and the passes, names and figures are the same.
TEST_F(StudyTest, IsTheSameJudgedInStretches) {
  StudyResult whole, stretched;
  StudyRun one, three;
  one.threads = 1;
  std::vector<int> items;
  three.progress = [&items](int item, float) { items.push_back(item); };
  three.threads = 3;
  ASSERT_TRUE(RunStudy(market.StartUp(), 101, 299, DefaultOversoldLevels(), whole, one));
  ASSERT_TRUE(RunStudy(market.StartUp(), 101, 299, DefaultOversoldLevels(), stretched, three));
  EXPECT_TRUE(std::is_sorted(items.begin(), items.end()) &&
              std::adjacent_find(items.begin(), items.end()) == items.end());
  EXPECT_LE(items.back(), 26);
  ASSERT_EQ(stretched.days.size(), whole.days.size());
  for (std::size_t d = 0; d < whole.days.size(); ++d) {
    const StudyDay& a = whole.days[d];
    const StudyDay& b = stretched.days[d];
    EXPECT_EQ(b.successes, a.successes) << "day " << d;
    ASSERT_EQ(b.judged.size(), a.judged.size()) << "day " << d;
    for (std::size_t i = 0; i < a.judged.size(); ++i) {
      EXPECT_EQ(b.judged[i].close, a.judged[i].close) << "day " << d << " stock " << i;
      EXPECT_EQ(b.judged[i].later.slot, a.judged[i].later.slot) << "day " << d << " stock " << i;
    }
  }
  EXPECT_EQ(stretched.names, whole.names);
  EXPECT_EQ(StudyBaselineDayRows(stretched), StudyBaselineDayRows(whole));
  for (int l = 0; l < static_cast<int>(whole.levels.size()); ++l) {
    EXPECT_EQ(StudySummaryTable(stretched, l), StudySummaryTable(whole, l)) << "level " << l;
    for (const StudyDay& day : whole.days) {
      std::vector<StudyPass> a = DayPasses(whole, l, day.slot), b = DayPasses(stretched, l, day.slot);
      ASSERT_EQ(b.size(), a.size()) << "slot " << day.slot;
      for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(StudyPassRow(b[i], stretched.calendar), StudyPassRow(a[i], whole.calendar)) << "slot " << day.slot;
        EXPECT_EQ(StudyPassMoveTexts(b[i]), StudyPassMoveTexts(a[i])) << "slot " << day.slot;
      }
    }
  }
}

// A result studied again keeps its lists in the memory of its last study, unless the study is
// handed a memory to keep them in.
TEST_F(StudyTest, KeepsItsListsInTheResultsMemoryOrTheOneHandedOver) {
  StudyResult result;
  ASSERT_TRUE(RunStudy(market.StartUp(), 101, 299, {}, result));
  std::shared_ptr<StudyMemory> first = result.passes.get_allocator().memory;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(result.days.front().judged.get_allocator().memory, first);
  ASSERT_TRUE(RunStudy(market.StartUp(), 101, 299, {}, result));
  EXPECT_EQ(result.passes.get_allocator().memory, first);
  StudyRun run;
  run.memory = std::make_shared<StudyMemory>();
  ASSERT_TRUE(RunStudy(market.StartUp(), 101, 299, {}, result, run));
  EXPECT_EQ(result.passes.get_allocator().memory, run.memory);
  EXPECT_EQ(result.days.back().judged.get_allocator().memory, run.memory);
}

}  // namespace
}  // namespace kestrova
