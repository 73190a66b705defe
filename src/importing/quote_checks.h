#pragma once
// Checks of the quotes as a whole, beyond any one row: days on which only part of the market is
// quoted, and price jumps that look like a consolidation or split without its factor.

#include <cstdint>
#include <set>
#include <vector>

#include "data/data_writer.h"
#include "data/status.h"
#include "market/period_bars.h"

namespace kestrova {

struct PartialDay {
  int32_t date = 0;
  int stocks = 0;  // traded that day
  int usual = 0;   // the median of the days around it
};

// The imported days, between the first and the last day with stocks, on which fewer than half as
// many stocks traded as the median of the ten days nearest to it. `stocks` and `imported` hold the
// count and whether the quotes bring the day's stocks for each of the `dates`.
std::vector<PartialDay> FindPartialDays(const std::vector<int32_t>& dates, const std::vector<int>& stocks,
                                        const std::vector<bool>& imported);

// The partial days a directory keeps after an import: those it held that the quotes do not bring again
// (days from `cutoff` on are judged anew) and that its new daily calendar `dailyDates` still holds,
// and those `found` among the days the quotes bring.
std::set<int32_t> KeptPartialDays(const std::set<int32_t>& held, const std::vector<PartialDay>& found,
                                  const std::vector<int32_t>& quoteDates, int32_t cutoff,
                                  const std::vector<int32_t>& dailyDates);

// The refusal of a partial day, unless the user allows them.
Status RefusePartialDay(const PartialDay& day);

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
