/*
 * LastPeriods walks the dates back, grouping days that share a PeriodKey, until it has `count`
 * periods. It then reverses them to oldest first. AggregateBars builds one bar per period through
 * AggregatePeriod, which walks each period backward. That walk restates every earlier day onto the
 * scale of the period's last day by the product of the factors after it.
 */
#include "market/period_bars.h"

#include <algorithm>
#include <cmath>

#include "market/adjustment.h"
#include "market/trading_calendar.h"

namespace kestrova {

namespace {

bool Traded(const PriceRecord& bar) { return bar.open != 0; }

// Walks the period from its end, so that every day is restated by the events after it.
PriceRecord AggregatePeriod(const std::vector<PriceRecord>& dayBars, const Period& period) {
  PriceRecord bar;
  double laterFactor = 1;
  double high = 0, low = 0;
  for (int day = period.lastDay; day >= period.firstDay; --day) {
    const PriceRecord& source = dayBars[day];
    if (!Traded(source)) continue;
    // With a 1:2 split (pct 100) on the last day, an earlier high of 1000 is restated as 500.
    double dayHigh = source.high / laterFactor, dayLow = source.low / laterFactor;
    // The first traded day met from the end sets the close and seeds high and low.
    if (!Traded(bar)) {
      bar.close = static_cast<float>(source.close / laterFactor);
      high = dayHigh;
      low = dayLow;
    }
    // Overwritten on each traded day, so the earliest traded day's open remains.
    bar.open = static_cast<float>(source.open / laterFactor);
    high = std::max(high, dayHigh);
    low = std::min(low, dayLow);
    // Volume is multiplied, because the share count after the split is larger.
    bar.volume += source.volume * laterFactor;
    // The day's own factor is applied after its prices are used, so it restates only earlier days.
    laterFactor *= FactorOfPct(source.adjustPct);
  }
  bar.high = static_cast<float>(high);
  bar.low = static_cast<float>(low);
  // A period without trade leaves the bar zeroed with factor 1, and so percentage 0.
  bar.adjustPct = NearestAdjustPct(1 / laterFactor);
  return bar;
}

}  // namespace

std::vector<Period> LastPeriods(const std::vector<int32_t>& dates, int16_t timeFrame, int count) {
  std::vector<Period> periods;
  for (int day = static_cast<int>(dates.size()) - 1; day >= 0 && static_cast<int>(periods.size()) < count; --day) {
    Period period{day, day};
    // The period grows back over earlier days of the same key; the loop's --day then moves to the
    // day before the period.
    int32_t key = PeriodKey(dates[day], timeFrame);
    while (period.firstDay > 0 && PeriodKey(dates[period.firstDay - 1], timeFrame) == key) --period.firstDay;
    periods.push_back(period);
    day = period.firstDay;
  }
  std::reverse(periods.begin(), periods.end());
  return periods;
}

std::vector<PriceRecord> AggregateBars(const std::vector<PriceRecord>& dayBars, const std::vector<Period>& periods) {
  std::vector<PriceRecord> bars;
  bars.reserve(periods.size());
  for (const Period& period : periods) bars.push_back(AggregatePeriod(dayBars, period));
  return bars;
}

float LastCloseBefore(const std::vector<PriceRecord>& dayBars, int day) {
  // Untraded days are skipped; 0 is returned when no earlier day traded.
  for (int earlier = day - 1; earlier >= 0; --earlier) {
    if (Traded(dayBars[earlier])) return dayBars[earlier].close;
  }
  return 0;
}

}  // namespace kestrova
