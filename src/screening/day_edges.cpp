/*
 * Turns each studied day into per-measure sums and counts and then pools the days into one edge
 * estimate. StartDayMeans fixes which measures a day settles and its index changes.
 * AddJudgedFigures and AddPassFigures then add only finite, settled measures. EstimateEdge filters
 * the days by phase and feeds EdgeSums in day order. Estimate derives the mean daily edge, its
 * sample spread, the 95 % interval and the per-year signs.
 */
#include "screening/day_edges.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace kestrova {

namespace {

// The normal quantile of a two-sided 95 % interval.
constexpr double kInterval95 = 1.96;

// A share's part of one stock: 100 when it reached `pct`, 0 when not, no number without a gain.
double ReachedPct(double gainPct, double pct) {
  // A non-finite gain passes through unchanged, so AddMeasures skips the reach measures as well.
  if (!std::isfinite(gainPct)) return gainPct;
  return gainPct >= pct ? 100 : 0;
}

// Adds each settled measure of a stock's `figures` to `sums` and `counts`.
void AddMeasures(const DayMeans& day, const CourseFigures& figures, std::array<double, kDayMeasures>& sums,
                 std::array<int, kDayMeasures>& counts) {
  std::array<double, kDayMeasures> measures = MeasuresOf(figures);
  for (std::size_t m = 0; m < kDayMeasures; ++m) {
    if (!day.settled[m] || !std::isfinite(measures[m])) continue;
    sums[m] += measures[m];
    ++counts[m];
  }
}

}  // namespace

bool SettledAt(const StudyDay& day, std::size_t m) {
  // A measure needing b bars settles only when listedSlot + b fits within kSlots; for example, the
  // 60-bar horizon needs listedSlot <= kSlots - 60.
  return day.HasLater() && day.listedSlot + kMeasureBars[m] <= kSlots;
}

std::array<double, kDayMeasures> MeasuresOf(const CourseFigures& figures) {
  std::array<double, kDayMeasures> measures{};
  for (std::size_t h = 0; h < kHorizons; ++h) measures[h] = figures.changes[1 + h];
  measures[kNearGainMeasure] = figures.changes[kNearGainMedian];
  // Both reach measures derive from the near-gain measure, so they are missing exactly when it is.
  measures[kNearReach5Measure] = ReachedPct(measures[kNearGainMeasure], 5);
  measures[kNearReach10Measure] = ReachedPct(measures[kNearGainMeasure], 10);
  return measures;
}

DayMeans StartDayMeans(const StudyDay& day) {
  DayMeans means;
  means.date = day.date;
  means.phase = day.phase;
  for (std::size_t m = 0; m < kDayMeasures; ++m) {
    means.settled[m] = SettledAt(day, m);
    // Only the horizon measures carry an index change; the near-high measures and unsettled
    // horizons get NaN.
    means.index[m] = means.settled[m] && m < kHorizons ? day.indexChange[m] : LaterMoves::kNoValue;
  }
  return means;
}

void AddJudgedFigures(DayMeans& day, const CourseFigures& figures) {
  AddMeasures(day, figures, day.judgedSum, day.judged);
}

void AddPassFigures(DayMeans& day, const CourseFigures& figures) { AddMeasures(day, figures, day.passSum, day.passes); }

std::vector<DayMeans> MeansOfDays(const StudyResult& result, int levelIndex) {
  std::vector<DayMeans> means;
  for (const StudyDay& day : result.days) {
    DayMeans& sums = means.emplace_back(StartDayMeans(day));
    for (const LaterCourse& course : day.judged)
      AddJudgedFigures(sums, FiguresOf(day.HasLater(), course, day.listedSlot));
    for (const StudyPass& pass : DayPasses(result, levelIndex, day.slot)) AddPassFigures(sums, FiguresOf(pass));
  }
  return means;
}

void EdgeSums::AddEdge(int32_t date, double edge) {
  edgeSum_ += edge;
  squares_ += edge * edge;
  ++days_;
  // date / 10000 is the calendar year, so 20240315 adds to the sum for 2024.
  years_[date / 10000] += edge;
}

EdgeEstimate EdgeSums::Estimate() const {
  EdgeEstimate estimate;
  estimate.unsettled = unsettled_;
  estimate.days = days_;
  estimate.passMean = passes_ > 0 ? passSum_ / static_cast<double>(passes_) : 0;
  estimate.benchmarkMean = benchmarks_ > 0 ? benchmarkSum_ / static_cast<double>(benchmarks_) : 0;
  // With no day having an edge, edge, low, high and the year counts stay 0, while the pass and
  // benchmark means are still filled in.
  if (days_ == 0) return estimate;
  double n = days_;
  estimate.edge = edgeSum_ / n;
  // Sample variance (sum of squares − n·mean²)/(n − 1), clamped at 0 against rounding. Example:
  // edges 1 and 3 give (10 − 8)/1 = 2 and a margin of 1.96·sqrt(2/2), so the interval is 0.04 to
  // 3.96.
  double variance = days_ > 1 ? std::max(0.0, (squares_ - n * estimate.edge * estimate.edge) / (n - 1)) : 0;
  double margin = kInterval95 * std::sqrt(variance / n);
  estimate.low = estimate.edge - margin;
  estimate.high = estimate.edge + margin;
  estimate.years = static_cast<int>(years_.size());
  // A year whose edge sum exceeds 0 also has a positive mean, so comparing the sum is enough.
  for (const auto& [year, sum] : years_) estimate.positiveYears += sum > 0;
  return estimate;
}

EdgeEstimate EstimateEdge(const std::vector<DayMeans>& days, std::size_t h, Benchmark against,
                          const MarketPhase* phase) {
  EdgeSums sums;
  for (const DayMeans& day : days) {
    if (phase && day.phase != *phase) continue;
    // An unsettled day is counted but still passes through; its sums are zero, since nothing was
    // summed for that measure.
    if (!day.settled[h]) sums.AddUnsettled();
    sums.AddPasses(day.passSum[h], day.passes[h]);
    if (against == Benchmark::kMarket) {
      // The market benchmark pools stock sums and counts, so benchmarkMean weights each judged
      // stock equally, while the index adds one value per day.
      sums.AddBenchmark(day.judgedSum[h], day.judged[h]);
    } else if (std::optional<double> index = day.Benchmarked(h, against)) {
      sums.AddBenchmark(*index, 1);
    }
    if (std::optional<double> edge = day.Edge(h, against)) sums.AddEdge(day.date, *edge);
  }
  return sums.Estimate();
}

}  // namespace kestrova
