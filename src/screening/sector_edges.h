#pragma once
// The edge of the passes broken down by 33-sector, day by day as the daily edges are taken: on each
// studied day on which a sector has passes, the mean change of those passes after each horizon
// against the mean change of every stock judged that day (the market) and against that of the
// sector's own judged stocks. Only sums are kept, so that any number of days pool in little room.

#include <array>
#include <map>
#include <span>
#include <vector>

#include "screening/day_edges.h"
#include "screening/study.h"

namespace kestrova {

// One sector's figures: its passes and the days it had any, and the edges after each horizon, over
// the days on which it had passes.
struct SectorEdge {
  int sector = kNoSector;
  long passes = 0;
  int passDays = 0;
  std::array<EdgeEstimate, kHorizons> market{}, ownSector{};
};

class SectorEdges {
 public:
  // Adds the studied days of `result`, with its passes at level `levelIndex` and their sums `means`
  // (MeansOfDays at that level).
  void Add(const StudyResult& result, int levelIndex, std::span<const DayMeans> means);
  // The sectors with passes, in the order of their codes (kNoSector first, when a pass had none).
  std::vector<SectorEdge> Estimates() const;

 private:
  struct Sums {
    long passes = 0;
    int passDays = 0;
    std::array<EdgeSums, kHorizons> market, ownSector;
  };
  // The sums of one day's passes or judged stocks of one sector.
  struct DaySums {
    std::array<double, kHorizons> sum{};
    std::array<long, kHorizons> count{};
    void Add(const std::array<double, kDayMeasures>& measures);
  };
  // One sector's passes and judged stocks on one day.
  struct SectorDay {
    int sector;
    long passes = 0;
    DaySums passed, judged;
  };

  void AddDay(const StudyResult& result, int levelIndex, const StudyDay& day, const DayMeans& market);
  // Adds the edges of one sector's day against `over`.
  static void AddEdges(const StudyDay& day, const SectorDay& of, std::size_t h, const DaySums& over, EdgeSums& edges);

  std::map<int, Sums> sectors_;
};

}  // namespace kestrova
