#include "importing/day_bars.h"

#include <algorithm>

#include "market/adjustment.h"

namespace kestrova {

namespace {

void FillMissingOpens(DayBars& day) {
  day.filledOpens.clear();
  float previousClose = 0;
  for (std::size_t i = 0; i < day.bars.size(); ++i) {
    PriceRecord& bar = day.bars[i];
    if (bar.close == 0) continue;
    if (bar.open == 0) {
      bar.open = std::clamp(previousClose != 0 ? previousClose : bar.close, bar.low, bar.high);
      day.filledOpens.push_back(day.firstDay + static_cast<int>(i));
    }
    previousClose = bar.close;
  }
}

// Multiplies the prices of the days the quotes brought by what each old day's percentage leaves of
// its factor, for the days before it and in order of the old days, as the import that brought the
// old day did with the bars it held.
void FoldHeldFactors(const std::vector<bool>& quoted, DayBars& day) {
  for (std::size_t held = 0; held < day.held.size(); ++held) {
    if (day.held[held] == 1) continue;  // most days: nothing held, nothing left to fold
    double remainder = FactorRemainder(day.held[held], NearestAdjustPct(day.held[held]));
    if (remainder == 1) continue;
    for (std::size_t earlier = 0; earlier < held; ++earlier) {
      if (quoted[earlier]) ScalePrices(day.bars[earlier], remainder);
    }
  }
}

}  // namespace

void FillDayBars(const MergedDays& days, const std::vector<PriceRecord>& oldRecords,
                 const std::map<int32_t, double>& oldFactors, const QuoteSet& set, QuoteRows::const_iterator from,
                 QuoteRows::const_iterator to, DayBars& day) {
  std::vector<PriceRecord>& dayBars = day.bars;
  std::vector<double>& factors = day.factors;
  std::size_t count = days.dates.size() - static_cast<std::size_t>(day.firstDay);
  dayBars.assign(count, PriceRecord{});
  factors.assign(count, 1);
  day.held.assign(count, 1);
  std::vector<bool> old(count), quoted(count);
  int oldFirstSlot = kSlots - static_cast<int>(days.oldDaily.size());
  for (std::size_t entry = 0; entry < days.oldDaily.size(); ++entry) {
    const PriceRecord& record = oldRecords[oldFirstSlot + entry];
    int merged = days.oldDaily[entry];
    dayBars[merged] = record;
    factors[merged] = FactorOfStoredPct(record.adjustPct);
    auto held = oldFactors.find(days.dates[merged]);
    if (held != oldFactors.end()) day.held[merged] = held->second;
    old[merged] = true;
  }
  for (auto row = from; row != to; ++row) {
    const DayQuote& quote = *row;
    if (quote.day < days.cutoffDay) continue;
    int merged = days.indexOfDay[quote.day];
    if (merged < 0) break;  // a day after the last one built: every later row is too
    merged -= day.firstDay;
    bool foldedBefore = old[merged] && dayBars[merged].adjustPct == quote.adjustPct;
    dayBars[merged] = set.Bar(quote);
    quoted[merged] = true;
    if (foldedBefore) {
      day.held[merged] = set.Factor(quote);
    } else {
      factors[merged] = set.Factor(quote);
      day.held[merged] = 1;
    }
  }
  FillMissingOpens(day);
  FoldHeldFactors(quoted, day);
}

}  // namespace kestrova
