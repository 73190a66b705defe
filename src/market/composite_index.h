#pragma once
// Series 1004 built from the stocks when no index file gives it: an equal-weight index that each day
// moves by the average ratio of the stocks' prices to their previous close on the same share scale,
// starting at 1000. The stocks' ratios are summed per day as the build goes through them; the days
// are composed once every stock is in.

#include <cstddef>
#include <vector>

#include "data/data_writer.h"

namespace kestrova {

// Per day, the stocks' ratios to their previous close summed, and the index's bars of the days
// composed from them.
struct StockIndex {
  std::vector<double> open, high, low, close, volume;
  std::vector<int> traded;
  std::vector<PriceRecord> bars;

  // Sums for `days` days: those of the days composed are kept, any others start from zero.
  void SumOver(std::size_t days);
};

// Adds a stock's ratios to its previous close from the merged day `from` on: its factors, as the
// exchange gives them, before anything is folded into the stored prices. dayBars[0] holds the
// merged day `firstDay`.
void AddToComposite(const std::vector<PriceRecord>& dayBars, const std::vector<double>& factors, int firstDay, int from,
                    StockIndex& index);

// The index's bars: those of the days composed already, then the days from `from` on composed from
// the sums, which the index then keeps.
void ComposeIndex(int from, StockIndex& index, std::vector<PriceRecord>& dayBars);

}  // namespace kestrova
