#pragma once
// The forces common to many stocks: the market's daily return, moving through regimes (steady rises,
// choppy stretches, corrections, declines, crashes and rebounds), and each sector's own return.

#include <cstdint>
#include <vector>

namespace kestrova {

// The last days of the history follow a fixed course: a rise, a mild correction, a further rise, a
// crash and its rebound, then calmer trading, so the latest daily bars always hold a sell-off.
constexpr int kScriptedDays = 300;
// Daily standard deviation of a sector's own return.
constexpr double kSectorVolatility = 0.005;

struct MarketFactors {
  std::vector<double> market;                // market return of each day
  std::vector<std::vector<double>> sectors;  // [sector][day]: the sector's return beyond the market
  int crashFirstDay = 0;                     // first and last day of the crash in the scripted days
  int crashLastDay = 0;
};

MarketFactors SimulateMarketFactors(int dayCount, int sectorCount, uint64_t seed);

}  // namespace kestrova
