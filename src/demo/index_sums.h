#pragma once
// The demo market's indexes, summed over the simulated stocks day by day.

#include <vector>

#include "data/data_writer.h"
#include "demo/stock_path.h"

namespace kestrova {

// Per day, the weighted sums over the stocks that traded the day before (a halted stock counts at
// its last close): the index moves by close / previous.
struct IndexSums {
  explicit IndexSums(int dayCount);
  std::vector<double> previous, open, high, low, close, volume;
};

// Adds a stock with `weight` shares per share of its first day (1 for a price-weighted average).
void AddToIndex(const StockHistory& history, double weight, IndexSums& sums);

// Daily bars of the index, scaled so that its closes from `firstDay` on centre (geometrically) on
// `middle`; volume in thousands of shares.
std::vector<PriceRecord> IndexDayBars(const IndexSums& sums, int firstDay, double middle);

}  // namespace kestrova
