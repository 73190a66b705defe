/*
 * Folds factors that no stored percentage states exactly into the prices of earlier bars.
 * CarryFactorsPastNoTradeDays first moves factors off untraded days. FoldDayFactors then gives
 * each day its nearest percentage and scales all earlier days by the remainder, returning the
 * folds. ScaleRecords applies a fold to stored records, allowing for what earlier imports applied.
 * PeriodRemainder does the same for aggregated bars.
 */
#include "market/factor_folds.h"

#include <algorithm>
#include <cmath>

#include "market/adjustment.h"

namespace kestrova {

namespace {

bool Traded(const PriceRecord& bar) { return bar.open != 0; }

float Scaled(float price, double remainder) { return static_cast<float>(double(price) * remainder); }

// The price that `Scaled` by `remainder` gives `scaled`, of the quotient and its two neighbours;
// the quotient when none does.
float Unscaled(float scaled, double remainder) {
  // Rounding the product to float can land one step off, so the quotient and both neighbours are
  // tried.
  float quotient = static_cast<float>(double(scaled) / remainder);
  for (float price : {quotient, std::nextafter(quotient, 0.0f), std::nextafter(quotient, HUGE_VALF)}) {
    if (Scaled(price, remainder) == scaled) return price;
  }
  return quotient;
}

}  // namespace

// A pct of -100 would give factor 0 and divide by zero, so it and anything lower state 1.
double FactorOfStoredPct(int pct) { return pct > -100 ? 1 / FactorOfPct(pct) : 1; }

void CarryFactorsPastNoTradeDays(const std::vector<PriceRecord>& dayBars, std::vector<double>& factors) {
  int pending = -1;  // the earliest empty day whose factor waits for a trade
  for (int day = 0; day < static_cast<int>(dayBars.size()); ++day) {
    if (Traded(dayBars[day]) && pending >= 0) {
      for (int empty = pending; empty < day; ++empty) {
        // Factors [1, 0.5 untraded, 1 traded] become [1, 1, 0.5]; several empty days in a row all
        // multiply into the traded day.
        factors[day] *= factors[empty];
        factors[empty] = 1;
      }
      pending = -1;
    } else if (!Traded(dayBars[day]) && factors[day] != 1 && pending < 0) {
      pending = day;
    }
  }
}

std::vector<Fold> FoldDayFactors(std::vector<PriceRecord>& dayBars, const std::vector<double>& factors,
                                 const std::vector<double>& carried, std::vector<PriceRecord>& unfolded) {
  std::vector<Fold> folds;
  for (std::size_t day = 0; day < dayBars.size(); ++day) {
    // All percentages are set before any folding, so each remainder is taken against its final
    // percentage.
    dayBars[day].adjustPct = factors[day] == 1 ? 0 : NearestAdjustPct(factors[day]);
  }
  for (int day = 0; day < static_cast<int>(dayBars.size()); ++day) {
    // Factor 0.001 gets pct 32767, whose factor is 328.67, leaving 0.32867 to multiply into every
    // earlier day.
    double remainder = FactorRemainder(factors[day], dayBars[day].adjustPct);
    if (remainder == 1 && carried[day] == 1) continue;  // folded neither now nor before
    // The snapshot is taken once, before any scaling, so `unfolded` holds the original prices.
    if (folds.empty()) unfolded = dayBars;
    // Only days [0, day) are scaled: the fold's own day is already on the new scale.
    if (remainder != 1) ScalePrices(dayBars, day, remainder);
    folds.push_back({day, remainder, carried[day]});
  }
  return folds;
}

double PeriodRemainder(const std::vector<PriceRecord>& dayBars, const Period& period, const PriceRecord& bar) {
  double laterFactor = 1;  // multiplied up as the bar's own aggregation does
  // Same backward walk and product as the bar's aggregation, so the remainder is of what that bar
  // stated.
  for (int day = period.lastDay; day >= period.firstDay; --day) {
    if (Traded(dayBars[day])) laterFactor *= FactorOfPct(dayBars[day].adjustPct);
  }
  return FactorRemainder(1 / laterFactor, bar.adjustPct);
}

void ScalePrices(PriceRecord& record, double remainder) {
  record.open = Scaled(record.open, remainder);
  record.high = Scaled(record.high, remainder);
  record.low = Scaled(record.low, remainder);
  record.close = Scaled(record.close, remainder);
}

void UnscalePrices(PriceRecord& record, double remainder) {
  record.open = Unscaled(record.open, remainder);
  record.high = Unscaled(record.high, remainder);
  record.low = Unscaled(record.low, remainder);
  record.close = Unscaled(record.close, remainder);
}

void ScalePrices(std::vector<PriceRecord>& records, int end, double remainder) {
  for (int i = 0; i < end; ++i) ScalePrices(records[i], remainder);
}

void ScaleRecords(std::vector<PriceRecord>& records, int keptEnd, int end, const Fold& fold) {
  // Kept records already carry `carried`, so they take only the ratio: carried 0.5 with remainder
  // 0.25 multiplies them by 0.5, while new records from keptEnd take the full remainder.
  double added = fold.remainder / fold.carried;
  if (added != 1) ScalePrices(records, std::min(keptEnd, end), added);
  for (int i = keptEnd; i < end; ++i) ScalePrices(records[i], fold.remainder);
}

}  // namespace kestrova
