#include "screening/day_edges.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "screening/study_tally.h"

namespace kestrova {

namespace {

// The normal quantile of a two-sided 95 % interval.
constexpr double kInterval95 = 1.96;

// Adds the change of `course` after each settled horizon to `sums` and `counts`.
void AddChanges(const DayMeans& day, const LaterCourse& course, std::array<double, kHorizons>& sums,
                std::array<int, kHorizons>& counts) {
  for (std::size_t h = 0; h < kHorizons; ++h) {
    double change = ChangePct(course.moves.closeAfter[h], course.close);
    if (!day.settled[h] || !std::isfinite(change)) continue;
    sums[h] += change;
    ++counts[h];
  }
}

}  // namespace

std::vector<DayMeans> MeansOfDays(const StudyResult& result, int levelIndex) {
  std::vector<DayMeans> means;
  for (const StudyDay& day : result.days) {
    DayMeans& sums = means.emplace_back();
    sums.date = day.date;
    sums.phase = day.phase;
    for (std::size_t h = 0; h < kHorizons; ++h) {
      sums.settled[h] = day.HasLater() && day.listedSlot + kHorizonBars[h] <= kSlots;
      sums.index[h] = sums.settled[h] ? day.indexChange[h] : LaterMoves::kNoValue;
    }
    for (const LaterCourse& course : day.judged) AddChanges(sums, course, sums.judgedSum, sums.judged);
    for (const StudyPass& pass : DayPasses(result, levelIndex, day.slot)) {
      AddChanges(sums, {pass.entry.close, pass.later, pass.moves}, sums.passSum, sums.passes);
    }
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
