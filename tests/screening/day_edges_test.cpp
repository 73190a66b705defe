#include "screening/day_edges.h"

#include <gtest/gtest.h>

#include <cmath>

#include "screening/study_tables.h"

namespace kestrova {
namespace {

// A day whose passes gained `passes` percent on average at every horizon, whose market gained 0 and
// whose index gained `index`.
DayMeans DayOf(int32_t date, double passes, int passCount = 2, double index = 0) {
  DayMeans day;
  day.date = date;
  day.index = {index, index, index};
  day.settled = {true, true, true};
  for (std::size_t h = 0; h < kHorizons; ++h) {
    day.passSum[h] = passes * passCount;
    day.passes[h] = passCount;
    day.judgedSum[h] = 0;
    day.judged[h] = 10;
  }
  return day;
}

// Daily edges of -1 and -3 in 2019 and of 2 and 6 in 2020: a mean of 1, a standard deviation of
// sqrt(46 / 3) and so a margin of 1.96 * sqrt(46 / 3 / 4); 2019's mean is negative, 2020's positive.
// A day without passes and a day not yet settled add no edge.
TEST(EstimateEdge, TakesTheMeanAndIntervalOverDaysAndCountsThePositiveYears) {
  std::vector<DayMeans> days = {DayOf(20190104, -1), DayOf(20190107, -3),   DayOf(20200106, 2),
                                DayOf(20200107, 6),  DayOf(20200108, 0, 0), DayOf(20200109, 50)};
  days.back().settled = {true, true, false};
  days.back().passes = {2, 2, 0};
  days.back().passSum = {100, 100, 0};
  EdgeEstimate at60 = EstimateEdge(days, 2);
  double margin = 1.96 * std::sqrt(46.0 / 3 / 4);
  EXPECT_EQ(at60.days, 4);
  EXPECT_EQ(at60.unsettled, 1);
  EXPECT_DOUBLE_EQ(at60.edge, 1);
  EXPECT_DOUBLE_EQ(at60.low, 1 - margin);
  EXPECT_DOUBLE_EQ(at60.high, 1 + margin);
  EXPECT_EQ(at60.years, 2);
  EXPECT_EQ(at60.positiveYears, 1);
  EXPECT_DOUBLE_EQ(at60.passMean, 8.0 / 8);
  EXPECT_DOUBLE_EQ(at60.benchmarkMean, 0);
  EXPECT_EQ(EdgeVerdict(at60, 60), "60日後の差 +1.00 % (95 %: -2.84〜+4.84), 2 年中 1 年でプラス");

  EdgeEstimate at20 = EstimateEdge(days, 1);  // the settled day of +50 counts here
  EXPECT_EQ(at20.days, 5);
  EXPECT_DOUBLE_EQ(at20.edge, 54.0 / 5);
  EXPECT_EQ(EdgeVerdict(EstimateEdge({DayOf(20200108, 0, 0)}, 1), 20), "20日後の差 なし（合格した日がありません）");
}

// Against the index: the same passes on days whose index rose by 1, -1, 0 and 2 give daily edges of
// -2, -2, 2 and 4: a mean of 0.5, a standard deviation of 3 and so a margin of 1.96 * 3 / 2. A day on
// which the index has no close after the horizon adds no edge; the phases are estimated apart.
TEST(EstimateEdge, MeasuresThePassesAgainstTheIndex) {
  std::vector<DayMeans> days = {DayOf(20190104, -1, 2, 1), DayOf(20190107, -3, 2, -1), DayOf(20200106, 2, 2, 0),
                                DayOf(20200107, 6, 2, 2), DayOf(20200108, 9, 2, std::nan(""))};
  days[1].phase = MarketPhase::kBottomZone;
  EdgeEstimate index = EstimateEdge(days, 1, Benchmark::kIndex);
  EXPECT_EQ(index.days, 4);
  EXPECT_DOUBLE_EQ(index.edge, 0.5);
  EXPECT_DOUBLE_EQ(index.low, 0.5 - 1.96 * 1.5);
  EXPECT_DOUBLE_EQ(index.high, 0.5 + 1.96 * 1.5);
  EXPECT_DOUBLE_EQ(index.benchmarkMean, 0.5);
  EXPECT_EQ(index.positiveYears, 1);
  EXPECT_EQ(EdgeVerdict(index, 20, "TOPIXに対する"),
            "20日後のTOPIXに対する差 +0.50 % (95 %: -2.44〜+3.44), 2 年中 1 年でプラス");
  const MarketPhase bottom = MarketPhase::kBottomZone;
  EdgeEstimate bottomOnly = EstimateEdge(days, 1, Benchmark::kIndex, &bottom);
  EXPECT_EQ(bottomOnly.days, 1);
  EXPECT_DOUBLE_EQ(bottomOnly.edge, -2);
  EXPECT_DOUBLE_EQ(bottomOnly.low, -2);
}

}  // namespace
}  // namespace kestrova
