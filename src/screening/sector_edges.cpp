/*
 * Pools, sector by sector, how each day's passes fared after every horizon against two benchmarks.
 * Add walks the studied days in step with their DayMeans. AddDay groups one day's passes by sector
 * and sums the judged stocks of those sectors only. AddEdges then folds each sector and horizon
 * into the shared sectors_ map twice: once against the whole market and once against the sector
 * itself. Estimates turns the pooled sums into one SectorEdge per sector, in map key order.
 */
#include "screening/sector_edges.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

void SectorEdges::DaySums::Add(const std::array<double, kDayMeasures>& measures) {
  for (std::size_t h = 0; h < kHorizons; ++h) {
    // A non-finite measure is skipped, so each horizon keeps its own count and the counts may
    // differ between horizons.
    if (!std::isfinite(measures[h])) continue;
    sum[h] += measures[h];
    ++count[h];
  }
}

void SectorEdges::Add(const StudyResult& result, int levelIndex, std::span<const DayMeans> means) {
  // `means` is indexed by day, so it needs at least as many entries as result.days.
  for (std::size_t d = 0; d < result.days.size(); ++d) AddDay(result, levelIndex, result.days[d], means[d]);
}

// The sectors of the day's passes are few: each judged stock looks its own up among them.
void SectorEdges::AddDay(const StudyResult& result, int levelIndex, const StudyDay& day, const DayMeans& market) {
  std::vector<SectorDay> sectors;
  auto find = [&sectors](int sector) {
    auto found =
        std::find_if(sectors.begin(), sectors.end(), [sector](const SectorDay& s) { return s.sector == sector; });
    return found == sectors.end() ? nullptr : &*found;
  };
  for (const StudyPass& pass : DayPasses(result, levelIndex, day.slot)) {
    SectorDay* of = find(pass.sector);
    if (!of) of = &sectors.emplace_back(SectorDay{pass.sector, 0, {}, {}});
    of->passed.Add(MeasuresOf(FiguresOf(pass)));
    ++of->passes;
  }
  // A day without passes adds nothing, not even a pass day.
  if (sectors.empty()) return;
  for (const LaterCourse& course : day.judged) {
    // Judged stocks of sectors without passes that day are dropped, since no sector edge uses
    // them.
    if (SectorDay* of = find(course.sector)) of->judged.Add(MeasuresOf(FiguresOf(day.HasLater(), course, day.listedSlot)));
  }
  DaySums all;
  for (std::size_t h = 0; h < kHorizons; ++h) {
    // The market benchmark comes from the day's DayMeans rather than from summing the judged
    // stocks again.
    all.sum[h] = market.judgedSum[h];
    all.count[h] = market.judged[h];
  }
  for (const SectorDay& of : sectors) {
    Sums& sums = sectors_[of.sector];
    sums.passes += of.passes;
    ++sums.passDays;
    for (std::size_t h = 0; h < kHorizons; ++h) {
      AddEdges(day, of, h, all, sums.market[h]);
      AddEdges(day, of, h, of.judged, sums.ownSector[h]);
    }
  }
}

void SectorEdges::AddEdges(const StudyDay& day, const SectorDay& of, std::size_t h, const DaySums& over,
                           EdgeSums& edges) {
  // An unsettled horizon is only counted, with no sums and no edge.
  if (!SettledAt(day, h)) {
    edges.AddUnsettled();
    return;
  }
  edges.AddPasses(of.passed.sum[h], of.passed.count[h]);
  edges.AddBenchmark(over.sum[h], over.count[h]);
  // The edge is taken only when both sides have values. For example, pass sums of 6 over 2 and
  // benchmark sums of 10 over 5 give an edge of 3 − 2 = 1.
  if (of.passed.count[h] > 0 && over.count[h] > 0) {
    edges.AddEdge(day.date, of.passed.sum[h] / static_cast<double>(of.passed.count[h]) -
                                over.sum[h] / static_cast<double>(over.count[h]));
  }
}

std::vector<SectorEdge> SectorEdges::Estimates() const {
  std::vector<SectorEdge> estimates;
  for (const auto& [sector, sums] : sectors_) {
    SectorEdge& edge = estimates.emplace_back(SectorEdge{sector, sums.passes, sums.passDays, {}, {}});
    for (std::size_t h = 0; h < kHorizons; ++h) {
      edge.market[h] = sums.market[h].Estimate();
      edge.ownSector[h] = sums.ownSector[h].Estimate();
    }
  }
  return estimates;
}

}  // namespace kestrova
