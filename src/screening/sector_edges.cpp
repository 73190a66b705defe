#include "screening/sector_edges.h"

#include <cmath>
#include <unordered_map>

namespace kestrova {

void SectorEdges::DaySums::Add(const std::array<double, kDayMeasures>& measures) {
  for (std::size_t h = 0; h < kHorizons; ++h) {
    if (!std::isfinite(measures[h])) continue;
    sum[h] += measures[h];
    ++count[h];
  }
}

void SectorEdges::Add(const StudyResult& result, int levelIndex) {
  for (const StudyDay& day : result.days) AddDay(result, levelIndex, day);
}

void SectorEdges::AddDay(const StudyResult& result, int levelIndex, const StudyDay& day) {
  std::vector<StudyPass> passes = DayPasses(result, levelIndex, day.slot);
  if (passes.empty()) return;
  DaySums market;
  std::unordered_map<int, DaySums> judged, passed;
  for (const LaterCourse& course : day.judged) {
    std::array<double, kDayMeasures> measures = MeasuresOf(course);
    market.Add(measures);
    judged[course.sector].Add(measures);
  }
  std::map<int, long> passCounts;
  for (const StudyPass& pass : passes) {
    passed[pass.sector].Add(MeasuresOf({pass.entry.close, pass.later, pass.moves}));
    ++passCounts[pass.sector];
  }
  for (const auto& [sector, count] : passCounts) {
    Sums& sums = sectors_[sector];
    sums.passes += count;
    ++sums.passDays;
    const DaySums& of = passed[sector];
    const DaySums& own = judged[sector];
    for (std::size_t h = 0; h < kHorizons; ++h) {
      for (auto [edges, over] :
           {std::pair<EdgeSums*, const DaySums*>{&sums.market[h], &market}, {&sums.ownSector[h], &own}}) {
        if (!SettledAt(day, h)) {
          edges->AddUnsettled();
          continue;
        }
        edges->AddPasses(of.sum[h], of.count[h]);
        edges->AddBenchmark(over->sum[h], over->count[h]);
        if (of.count[h] > 0 && over->count[h] > 0) {
          edges->AddEdge(day.date, of.sum[h] / static_cast<double>(of.count[h]) -
                                       over->sum[h] / static_cast<double>(over->count[h]));
        }
      }
    }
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
