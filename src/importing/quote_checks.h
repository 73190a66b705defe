#pragma once
// Checks of the quotes as a whole, beyond any one row: days on which only part of the market is
// quoted, and price jumps that look like a consolidation or split without its factor.

#include <cstdint>
#include <vector>

#include "data/data_writer.h"
#include "demo/period_bars.h"
#include "importing/quote_files.h"

namespace kestrova {

struct PartialDay {
  int32_t date = 0;
  int stocks = 0;  // quoted that day
  int usual = 0;   // the median of the days around it
};

// The days from the first to the last quoted one, from `from` on, on which fewer than half as many
// stocks are quoted as the median of the ten quoted days nearest to it.
std::vector<PartialDay> FindPartialDays(const QuoteSet& quotes, int32_t from);

struct PriceJump {
  int code = 0;
  int32_t date = 0;
  double ratio = 0;  // the close over the previous traded close
};

// Adds the days from `firstDay` on whose close is at least 2.5 times the previous traded close, or
// at most 1/2.5 of it, without a factor.
void FindPriceJumps(int code, const std::vector<int32_t>& dates, const std::vector<PriceRecord>& dayBars,
                    const std::vector<double>& factors, int firstDay, std::vector<PriceJump>& jumps);

}  // namespace kestrova
