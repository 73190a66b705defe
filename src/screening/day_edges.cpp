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
  if (!std::isfinite(gainPct)) return gainPct;
  return gainPct >= pct ? 100 : 0;
}

// The measures of a stock from its figures, in percent; no number where it has none.
std::array<double, kDayMeasures> MeasuresOf(const CourseFigures& figures) {
  std::array<double, kDayMeasures> measures{};
  for (std::size_t h = 0; h < kHorizons; ++h) measures[h] = figures.changes[1 + h];
  measures[kNearGainMeasure] = figures.changes[kNearGainMedian];
  measures[kNearReach5Measure] = ReachedPct(measures[kNearGainMeasure], 5);
  measures[kNearReach10Measure] = ReachedPct(measures[kNearGainMeasure], 10);
  return measures;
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

DayMeans StartDayMeans(const StudyDay& day) {
  DayMeans means;
  means.date = day.date;
  means.phase = day.phase;
  for (std::size_t m = 0; m < kDayMeasures; ++m) {
    means.settled[m] = day.HasLater() && day.listedSlot + kMeasureBars[m] <= kSlots;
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

EdgeEstimate EstimateEdge(const std::vector<DayMeans>& days, std::size_t h, Benchmark against,
                          const MarketPhase* phase) {
  EdgeEstimate estimate;
  double passSum = 0, benchmarkSum = 0, edgeSum = 0, squares = 0;
  long passes = 0, benchmarks = 0;
  std::map<int, double> years;  // the sum of the edges per year
  for (const DayMeans& day : days) {
    if (phase && day.phase != *phase) continue;
    estimate.unsettled += !day.settled[h];
    passSum += day.passSum[h];
    passes += day.passes[h];
    if (against == Benchmark::kMarket) {
      benchmarkSum += day.judgedSum[h];
      benchmarks += day.judged[h];
    } else if (std::optional<double> index = day.Benchmarked(h, against)) {
      benchmarkSum += *index;
      ++benchmarks;
    }
    std::optional<double> edge = day.Edge(h, against);
    if (!edge) continue;
    edgeSum += *edge;
    squares += *edge * *edge;
    ++estimate.days;
    years[day.date / 10000] += *edge;
  }
  estimate.passMean = passes > 0 ? passSum / static_cast<double>(passes) : 0;
  estimate.benchmarkMean = benchmarks > 0 ? benchmarkSum / static_cast<double>(benchmarks) : 0;
  if (estimate.days == 0) return estimate;
  double n = estimate.days;
  estimate.edge = edgeSum / n;
  double variance = estimate.days > 1 ? std::max(0.0, (squares - n * estimate.edge * estimate.edge) / (n - 1)) : 0;
  double margin = kInterval95 * std::sqrt(variance / n);
  estimate.low = estimate.edge - margin;
  estimate.high = estimate.edge + margin;
  estimate.years = static_cast<int>(years.size());
  for (const auto& [year, sum] : years) estimate.positiveYears += sum > 0;
  return estimate;
}

}  // namespace kestrova
