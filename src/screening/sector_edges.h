#pragma once
// The edge of the passes broken down by 33-sector, day by day as the daily edges are taken: on each
// studied day on which a sector has passes, the mean change of those passes after each horizon
// against the mean change of every stock judged that day (the market) and against that of the
// sector's own judged stocks. Only sums are kept, so that any number of days pool in little room.

#include <array>
#include <map>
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
  // Adds the studied days of `result`, with its passes at level `levelIndex`.
  void Add(const StudyResult& result, int levelIndex);
  // The sectors with passes, in the order of their codes (kNoSector first, when a pass had none).
  std::vector<SectorEdge> Estimates() const;

 private:
  struct Sums {
    long passes = 0;
    int passDays = 0;
    std::array<EdgeSums, kHorizons> market, ownSector;
  };
  // The sums of one day's stocks of one sector, or of all.
  struct DaySums {
    std::array<double, kHorizons> sum{};
    std::array<long, kHorizons> count{};
    void Add(const std::array<double, kDayMeasures>& measures);
  };

  void AddDay(const StudyResult& result, int levelIndex, const StudyDay& day);

  std::map<int, Sums> sectors_;
};

}  // namespace kestrova
