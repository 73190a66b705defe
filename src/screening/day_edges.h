#pragma once
// The edge of the passes day by day: on each studied day the mean change of its passes after each
// horizon minus the mean change of every stock judged that day. The passes of one day move together,
// so the days, not the passes, are what the edge is measured over: its mean over the days, with a 95 %
// interval from the spread of the daily edges, and the calendar years in which it was positive.

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "screening/study.h"
#include "screening/study_tally.h"

namespace kestrova {

// What the passes are measured against: every stock judged on the day, or the composite index (1004,
// TOPIX when it came from an index file).
enum class Benchmark { kMarket, kIndex };

// What a day's edge is measured on, each in percent: the change to the close after each horizon, then
// the gain to the near high (within kNearHighBars bars) and whether it reached +5 % and +10 % (100 when
// it did, 0 when not); the index has only the first.
constexpr std::size_t kNearGainMeasure = kHorizons;
constexpr std::size_t kNearReach5Measure = kHorizons + 1;
constexpr std::size_t kNearReach10Measure = kHorizons + 2;
constexpr std::size_t kDayMeasures = kHorizons + 3;
// The bars after the day that each measure needs.
constexpr std::array<int, kDayMeasures> kMeasureBars = {kHorizonBars[0], kHorizonBars[1], kHorizonBars[2],
                                                        kNearHighBars,   kNearHighBars,   kNearHighBars};

// Whether the day has the bars that measure `m` needs after it.
bool SettledAt(const StudyDay& day, std::size_t m);
// The measures of a stock from its figures (FiguresOf), in percent; no number where it has none.
std::array<double, kDayMeasures> MeasuresOf(const CourseFigures& figures);

// The sums of each measure of one day's passes and judged stocks, and the index's change. A measure
// whose bars run past the calendar's end leaves the day unsettled at it, with nothing summed.
struct DayMeans {
  int32_t date = 0;
  MarketPhase phase = MarketPhase::kTechnicalRebound;
  std::array<bool, kDayMeasures> settled{};
  std::array<double, kDayMeasures> passSum{}, judgedSum{};
  std::array<int, kDayMeasures> passes{}, judged{};
  std::array<double, kDayMeasures> index{};  // no number where the index has no such figure

  // The benchmark's mean of measure h, when the day has one.
  std::optional<double> Benchmarked(std::size_t h, Benchmark against) const {
    if (!settled[h]) return std::nullopt;
    if (against == Benchmark::kIndex) return std::isfinite(index[h]) ? std::optional(index[h]) : std::nullopt;
    return judged[h] > 0 ? std::optional(judgedSum[h] / judged[h]) : std::nullopt;
  }
  // The passes' mean of measure h minus the benchmark's, when the day has both.
  std::optional<double> Edge(std::size_t h, Benchmark against) const {
    std::optional<double> benchmark = Benchmarked(h, against);
    if (!benchmark || passes[h] == 0) return std::nullopt;
    return passSum[h] / passes[h] - *benchmark;
  }
};

// The sums of every studied day of `result`, of the passes at level `levelIndex`.
std::vector<DayMeans> MeansOfDays(const StudyResult& result, int levelIndex);
// A day's means before any stock is summed: the measures it settles and the index's changes.
DayMeans StartDayMeans(const StudyDay& day);
// Adds the settled measures of a stock judged on the day, or of a pass, from its figures (FiguresOf).
void AddJudgedFigures(DayMeans& day, const CourseFigures& figures);
void AddPassFigures(DayMeans& day, const CourseFigures& figures);

struct EdgeEstimate {
  double passMean = 0;               // over every pass of the settled days
  double benchmarkMean = 0;          // over every judged stock of the settled days, or over those days' index
  double edge = 0;                   // the mean of the daily edges
  double low = 0, high = 0;          // its 95 % interval: edge -/+ 1.96 standard errors over the days
  int days = 0;                      // the days with an edge
  int unsettled = 0;                 // the days whose horizon runs past the calendar's end (未確定)
  int years = 0, positiveYears = 0;  // calendar years with an edge; those whose mean edge is above 0
};

// An edge's figures summed day by day, in the order of the days: the passes and what they are
// measured against pooled, and the daily edges with their squares and their sums per calendar year.
class EdgeSums {
 public:
  void AddUnsettled() { ++unsettled_; }
  void AddPasses(double sum, long count) {
    passSum_ += sum;
    passes_ += count;
  }
  void AddBenchmark(double sum, long count) {
    benchmarkSum_ += sum;
    benchmarks_ += count;
  }
  void AddEdge(int32_t date, double edge);
  EdgeEstimate Estimate() const;

 private:
  double passSum_ = 0, benchmarkSum_ = 0, edgeSum_ = 0, squares_ = 0;
  long passes_ = 0, benchmarks_ = 0;
  int days_ = 0, unsettled_ = 0;
  std::map<int, double> years_;  // the sum of the edges per year
};

// The estimate of measure `h` over those of `days` in `phase` (all when null).
EdgeEstimate EstimateEdge(const std::vector<DayMeans>& days, std::size_t h, Benchmark against = Benchmark::kMarket,
                          const MarketPhase* phase = nullptr);
}  // namespace kestrova
