#pragma once
// The market-wide series of the demo market: indexes summed over the stocks day by day, and the
// numbers of rising and falling stocks on each bar (codes 1014 and 1015).

#include <array>
#include <vector>

#include "data/data_writer.h"
#include "data/workspace.h"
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

struct BreadthCounts {
  std::array<double, kSlots> rising{}, falling{}, risingVolume{}, fallingVolume{};
  std::array<int, kSlots> compared{};  // bars with a close before them: rising, falling or unchanged
};

// A bar rose when its close is above the previous bar's close restated on its own share scale,
// float(previous * (1 / factor)); bars without trading count neither way.
void CountMoves(const std::vector<PriceRecord>& bars, float closeBefore, BreadthCounts& counts);

// Counts stored as open = high = low = close, with the volume of those stocks in thousands.
std::vector<PriceRecord> CountBars(const std::array<double, kSlots>& counts,
                                   const std::array<double, kSlots>& volumes);

}  // namespace kestrova
