#pragma once
// The daily trading of one stock over the whole history: its price moved by the market, its sector
// and its own news, quoted in exchange ticks, with volumes, splits and consolidations.

#include <cstdint>
#include <vector>

#include "data/data_writer.h"
#include "demo/market_factors.h"
#include "demo/stock_universe.h"

namespace kestrova {

struct StockHistory {
  std::vector<PriceRecord> bars;   // one per day; all zero while not listed or halted
  std::vector<double> shareScale;  // shares per share of the first day: multiplied by every split
  int firstDay = 0;                // first and last day with a bar
  int lastDay = -1;
};

// The factor of an adjustment percentage: 100 (a 1:2 split) is 2, -50 (a 2:1 consolidation) is 0.5.
double FactorOfPct(int pct);

// The percentage that states a factor most nearly, the factor being what every earlier price is
// multiplied by (0.5 for a 1:2 split): the field holds -99 to 32767, and of the two whole
// percentages around the factor the one with the smaller ratio to it is taken (3 gives -67, 8 gives
// -87, 0.001 gives 32767).
int16_t NearestAdjustPct(double factor);

// What a percentage leaves of a factor: the multiplier of the earlier prices that the percentage
// does not apply; 1 when single precision cannot tell it from 1.
double FactorRemainder(double factor, int pct);

// Replaces `history` with the days of `stock`; the vectors are reused between stocks.
void SimulateStock(const StockProfile& stock, const MarketFactors& factors, StockHistory& history);

}  // namespace kestrova
