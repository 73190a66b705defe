#include <gtest/gtest.h>

#include <random>

#include "data/file_io.h"
#include "data/result_file.h"
#include "market_fixture.h"
#include "screening/market_phase.h"
#include "screening/result_list.h"
#include "screening/screening_run.h"
#include "screening/study.h"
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

TEST_F(StudyTest, AgreesWithASearchOnEachDay) {
  Workspace studied = market.StartUp();
  StudyResult study;
  ASSERT_TRUE(RunStudy(studied, 101, 299, study));
  ASSERT_EQ(study.days.size(), 199u);
  int bottomDays = 0;
  for (const StudyDay& day : study.days) bottomDays += day.phase == MarketPhase::kBottomZone;
  EXPECT_GT(bottomDays, 0);
  EXPECT_GT(study.passes.size(), 30u);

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
    for (const StudyPass& pass : study.passes) {
      if (pass.slot == s) studiedRows.push_back(StudyPassRow(pass, studied.calendar));
    }
    EXPECT_EQ(studiedRows, list.rows) << "slot " << s;
    // The day's own file lists the same rows without touching the search's result file.
    std::string searched = *ReadWholeFile(ResultFilePath(market.dir()));
    ASSERT_TRUE(WriteStudyDayFile(market.dir(), study, s));
    EXPECT_EQ(ReadWholeFile(StudyDayFilePath(market.dir())), searched);
    EXPECT_EQ(study.days[s - 101].passes, static_cast<int>(list.rows.size()));
  }
}

TEST_F(StudyTest, SummarisesPerPhase) {
  Workspace ws = market.StartUp();
  StudyResult study;
  ASSERT_TRUE(RunStudy(ws, 150, 250, study));
  MarketPhase bottom = MarketPhase::kBottomZone, rebound = MarketPhase::kTechnicalRebound;
  StudySummary all = SummarizeStudy(study, nullptr);
  StudySummary bottoms = SummarizeStudy(study, &bottom);
  StudySummary rebounds = SummarizeStudy(study, &rebound);
  EXPECT_EQ(all.days, 101);
  EXPECT_EQ(bottoms.days + rebounds.days, all.days);
  EXPECT_EQ(bottoms.passes + rebounds.passes, all.passes);
  EXPECT_EQ(all.passes, static_cast<int>(study.passes.size()));
  int successes = 0;
  for (const StudyPass& pass : study.passes) successes += pass.later.high > pass.entry.close;
  EXPECT_DOUBLE_EQ(all.successShare, 100.0 * successes / all.passes);
  EXPECT_GE(all.successShare, all.reach5Share);
  EXPECT_GE(all.reach5Share, all.reach10Share);
}

TEST(SummarizeStudy, TakesMediansOfGainAndBars) {
  StudyResult study;
  study.days = {{101, 0, 101, MarketPhase::kBottomZone, 4, 0}};
  for (auto [close, high, bars] : {std::tuple{100.0f, 110.0f, 3}, {100.0f, 90.0f, 0}, {100.0f, 104.0f, 10},
                                   {100.0f, 130.0f, 20}}) {
    StudyPass pass;
    pass.phase = MarketPhase::kBottomZone;
    pass.entry.close = close;
    pass.listedSlot = 101;
    pass.later = {high, 101 + bars + 1};
    study.passes.push_back(pass);
  }
  StudySummary summary = SummarizeStudy(study, nullptr);
  EXPECT_EQ(summary.passes, 4);
  EXPECT_DOUBLE_EQ(summary.successShare, 75);
  EXPECT_DOUBLE_EQ(summary.reach5Share, 50);
  EXPECT_DOUBLE_EQ(summary.reach10Share, 50);
  EXPECT_DOUBLE_EQ(summary.medianGainPct, 7);
  EXPECT_DOUBLE_EQ(summary.medianBars, 6.5);
}

}  // namespace
}  // namespace kestrova
