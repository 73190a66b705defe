#pragma once
// The share scale of one stock as the directory states it. A bar's adjustment percentage is a whole
// number from -99 to 32767; a factor that no such percentage states exactly (1:1000 splits, 1000:1
// or 3:1 consolidations, several in one week or month) is stated by the nearest percentage, and what
// it leaves is multiplied into the stored prices of every earlier bar, so that the adjusted prices
// are the exchange's prices adjusted by the exact factors.

#include <vector>

#include "data/data_writer.h"
#include "market/period_bars.h"

namespace kestrova {

// A multiplier of the prices of every bar before `bar` that the percentages do not apply.
struct Fold {
  int bar = 0;
  double remainder = 1;
  double carried = 1;  // what the records an earlier import wrote before `bar` carry of it already
};

// The factor that a stored percentage states: what it multiplies the earlier prices by. A percentage
// of -100 or less, which adjusts nothing, states 1.
double FactorOfStoredPct(int pct);

// A factor on a day without trade belongs to the next traded day: the empty day's prices are those
// of the day before it, on the earlier scale. A factor with no traded day after it stays.
void CarryFactorsPastNoTradeDays(const std::vector<PriceRecord>& dayBars, std::vector<double>& factors);

// Gives every day the percentage nearest to its factor and multiplies the prices of all earlier days
// by what the percentage leaves, one factor after the other from the oldest. `carried` is, by day,
// what the records an earlier import wrote carry of the day's fold. Returns the folds made, with
// those whose remainder is 1 where the records carry one to take back; when there are any,
// `unfolded` receives the days with their percentages before the first fold.
std::vector<Fold> FoldDayFactors(std::vector<PriceRecord>& dayBars, const std::vector<double>& factors,
                                 const std::vector<double>& carried, std::vector<PriceRecord>& unfolded);

// What the percentage of a period's bar leaves of the product of its days' percentages.
double PeriodRemainder(const std::vector<PriceRecord>& dayBars, const Period& period, const PriceRecord& bar);

// Multiplies the prices of a record by `remainder`, rounding each to single precision.
void ScalePrices(PriceRecord& record, double remainder);

// Undoes ScalePrices by `remainder`: each price becomes one that multiplied by it gives the price again,
// where single precision holds one.
void UnscalePrices(PriceRecord& record, double remainder);

// Multiplies the prices of records [0, end) by `remainder`, rounding each to single precision.
void ScalePrices(std::vector<PriceRecord>& records, int end, double remainder);

// Folds `fold` into records [0, end), of which those before `keptEnd` were written by an earlier
// import and carry `fold.carried` already: they are multiplied by what the remainder adds to it.
void ScaleRecords(std::vector<PriceRecord>& records, int keptEnd, int end, const Fold& fold);

}  // namespace kestrova
