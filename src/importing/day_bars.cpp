#include "importing/day_bars.h"

#include <algorithm>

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

}  // namespace

void FillDayBars(const MergedDays& days, const std::vector<PriceRecord>& oldRecords, const QuoteSet& set,
                 QuoteRows::const_iterator from, QuoteRows::const_iterator to, DayBars& day) {
  std::vector<PriceRecord>& dayBars = day.bars;
  std::vector<double>& factors = day.factors;
  std::size_t count = days.dates.size() - static_cast<std::size_t>(day.firstDay);
  dayBars.assign(count, PriceRecord{});
  factors.assign(count, 1);
  std::vector<bool> old(count);
  int oldFirstSlot = kSlots - static_cast<int>(days.oldDaily.size());
  for (std::size_t entry = 0; entry < days.oldDaily.size(); ++entry) {
    const PriceRecord& record = oldRecords[oldFirstSlot + entry];
    dayBars[days.oldDaily[entry]] = record;
    factors[days.oldDaily[entry]] = FactorOfStoredPct(record.adjustPct);
    old[days.oldDaily[entry]] = true;
  }
  for (auto row = from; row != to; ++row) {
    const DayQuote& quote = *row;
    if (quote.day < days.cutoffDay) continue;
    int merged = days.indexOfDay[quote.day];
    if (merged < 0) break;  // a day after the last one built: every later row is too
    merged -= day.firstDay;
    bool foldedBefore = old[merged] && dayBars[merged].adjustPct == quote.adjustPct;
    dayBars[merged] = set.Bar(quote);
    if (!foldedBefore) factors[merged] = set.Factor(quote);
  }
  FillMissingOpens(day);
}

}  // namespace kestrova
