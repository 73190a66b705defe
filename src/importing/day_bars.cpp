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

// Undoes in the old days' stored prices the folds that the directory holds after them, from the
// latest: what they carry when it kept no prices from before its folds. Folded again, the prices are
// those stored wherever single precision allows.
void UnfoldOldDays(const std::vector<bool>& asStored, DayBars& day) {
  for (int held = static_cast<int>(day.carried.size()) - 1; held > 0; --held) {
    if (day.carried[held] == 1) continue;
    for (int earlier = 0; earlier < held; ++earlier) {
      if (asStored[earlier]) UnscalePrices(day.bars[earlier], day.carried[held]);
    }
  }
}

}  // namespace

void FillDayBars(const MergedDays& days, const std::vector<PriceRecord>& oldRecords, const CodeFolds& oldFolds,
                 const QuoteSet& set, QuoteRows::const_iterator from, QuoteRows::const_iterator to, DayBars& day) {
  std::vector<PriceRecord>& dayBars = day.bars;
  std::vector<double>& factors = day.factors;
  std::size_t count = days.dates.size() - static_cast<std::size_t>(day.firstDay);
  dayBars.assign(count, PriceRecord{});
  factors.assign(count, 1);
  day.carried.assign(count, 1);
  std::vector<bool> asStored(count);
  int oldFirstSlot = kSlots - static_cast<int>(days.oldDaily.size());
  for (std::size_t entry = 0; entry < days.oldDaily.size(); ++entry) {
    const PriceRecord& record = oldRecords[oldFirstSlot + entry];
    int merged = days.oldDaily[entry];
    int32_t date = days.dates[merged];
    dayBars[merged] = record;
    factors[merged] = FactorOfStoredPct(record.adjustPct);
    if (auto held = oldFolds.factors.find(date); held != oldFolds.factors.end()) {
      factors[merged] = held->second;
      day.carried[merged] = FactorRemainder(held->second, record.adjustPct);
    }
    if (auto prices = oldFolds.prices.find(date); prices != oldFolds.prices.end()) {
      const BarPrices& unfolded = prices->second;
      dayBars[merged].open = unfolded[0], dayBars[merged].high = unfolded[1];
      dayBars[merged].low = unfolded[2], dayBars[merged].close = unfolded[3];
    }
    asStored[merged] = !oldFolds.pricesRecorded;
  }
  for (auto row = from; row != to; ++row) {
    const DayQuote& quote = *row;
    if (quote.day < days.cutoffDay) continue;
    int merged = days.indexOfDay[quote.day];
    if (merged < 0) break;  // a day after the last one built: every later row is too
    merged -= day.firstDay;
    bool guessed = asStored[merged] && !oldFolds.factors.count(days.dates[merged + day.firstDay]) &&
                   dayBars[merged].adjustPct == quote.adjustPct;
    if (guessed) day.carried[merged] = FactorRemainder(set.Factor(quote), quote.adjustPct);
    dayBars[merged] = set.Bar(quote);
    factors[merged] = set.Factor(quote);
    asStored[merged] = false;
  }
  UnfoldOldDays(asStored, day);
  FillMissingOpens(day);
}

}  // namespace kestrova
