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

// Replaces `history` with the days of `stock`; the vectors are reused between stocks.
void SimulateStock(const StockProfile& stock, const MarketFactors& factors, StockHistory& history);

}  // namespace kestrova
