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
#include "screening/market_phase.h"
#include "screening/result_list.h"
#include "screening/screening_run.h"
#include "screening/study.h"
#include "screening/study_files.h"
#include "screening/study_summary.h"
#include "screening/study_tables.h"
#include "support/fixture.h"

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
    EXPECT_EQ(studiedRows, list.rows) << "slot " << s;
    // The day's own file lists the same rows without touching the search's result file.
    std::string searchedFile = *ReadWholeFile(ResultFilePath(market.dir()));
    ASSERT_TRUE(WriteStudyDayFile(market.dir(), study, searched, s));
    EXPECT_EQ(ReadWholeFile(StudyDayFilePath(market.dir())), searchedFile);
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
      ws.bars.CurrentCode = static_cast<float>(code);
      LoadBarSeries(ws.DataDir, kDaily, ws.bars);
      AdjustBarSeries(ws.bars);
      if (!HasHistoryFor(s, ws.bars)) continue;
      expected.push_back({ws.bars.AdjClose[s], FindLaterHigh(ws.bars, day.listedSlot), {}});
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
//   comes after a low of 80 at 203; a low of 50 after the high does not count;
// - ends its bars at 210: 102 after 5 bars, its last close 95 after 20 and 60; high 108 at 207 after a
//   low of 97 at 202;
// - stays flat at 100;
// - falls to 1005 on day 200 (a pass) and rises by 10 a bar, its lows with it.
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
  };
  std::vector<Expected> expected = {
      {{110, 90, 120}, 80}, {{102, 95, 95}, 97}, {{100, 100, 100}, 100}, {{1055, 1205, 1605}, 1015}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(day.judged[i].moves.closeAfter, expected[i].closeAfter) << "stock " << i;
    EXPECT_EQ(day.judged[i].moves.lowest, expected[i].lowest) << "stock " << i;
  }
  StudySummary base = SummarizeBaselineDay(day);
  EXPECT_DOUBLE_EQ(base.medianReturnPct[0], (2 + 50.0 / 1005 * 100) / 2);
  EXPECT_DOUBLE_EQ(base.medianReturnPct[1], -2.5);
  EXPECT_DOUBLE_EQ(base.medianReturnPct[2], 10);
  EXPECT_EQ(base.aboveShare, (std::array<double, kHorizons>{75, 25, 50}));
  EXPECT_DOUBLE_EQ(base.medianDropPct, -1.5);
  EXPECT_DOUBLE_EQ(study.Baseline(nullptr).medianDropPct, -1.5);

  auto pass =
      std::find_if(study.passes.begin(), study.passes.end(), [](const StudyPass& p) { return p.entry.code == 1304; });
  ASSERT_NE(pass, study.passes.end());
  EXPECT_EQ(StudyPassMoveTexts(*pass), (std::vector<std::string>{"4.98", "19.90", "59.70", "1.00"}));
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
