/*
 * Builds the equal-weight index in three steps. SumOver sizes the per-day sums. AddToComposite
 * then adds each stock's open, high, low and close as ratios to its previous close on the day's
 * share scale, counting the stocks that have one. ComposeIndex finally chains the days, each day's
 * level being the previous close times the average ratio. All three share one StockIndex, and each
 * stock must be added before ComposeIndex runs, since only the days from `from` on are recomposed
 * from the sums.
 */
#include "market/composite_index.h"

#include <algorithm>

#include "market/market_series.h"
#include "market/period_bars.h"

namespace kestrova {

namespace {

constexpr double kCompositeBase = 1000;  // the level of 1004 on its first day

void ComposeIndexDays(const StockIndex& index, int from, std::vector<PriceRecord>& dayBars) {
  for (int day = from; day < static_cast<int>(dayBars.size()); ++day) {
    // Day 0, or a previous close that is not positive, restarts the chain at 1000; with a previous
    // close of 1000 and four stocks whose close ratios sum to 4.04, the close is 1010.
    double level = day > 0 && dayBars[day - 1].close > 0 ? dayBars[day - 1].close : kCompositeBase;
    PriceRecord& bar = dayBars[day];
    int n = index.traded[day];
    // A day on which no stock had a previous close stays flat at the level for all four prices.
    bar.open = n > 0 ? RoundToHundredths(level * index.open[day] / n) : static_cast<float>(level);
    bar.high = n > 0 ? RoundToHundredths(level * index.high[day] / n) : static_cast<float>(level);
    bar.low = n > 0 ? RoundToHundredths(level * index.low[day] / n) : static_cast<float>(level);
    bar.close = n > 0 ? RoundToHundredths(level * index.close[day] / n) : static_cast<float>(level);
    bar.volume = index.volume[day];
    bar.adjustPct = 0;
  }
}

}  // namespace

void StockIndex::SumOver(std::size_t days) {
  std::size_t size = std::max(days, bars.size());
  for (std::vector<double>* sums : {&open, &high, &low, &close, &volume}) {
    // Shrinking to the composed length first drops sums of days not yet composed, so the second
    // resize zero-fills them.
    sums->resize(bars.size());
    sums->resize(size, 0);
  }
  traded.resize(bars.size());
  traded.resize(size, 0);
}

void AddToComposite(const std::vector<PriceRecord>& dayBars, const std::vector<double>& factors, int firstDay, int from,
                    StockIndex& index) {
  // Starts from the last traded close before `from`, so the first day added already has a base.
  float previous = LastCloseBefore(dayBars, from - firstDay);
  for (int day = from - firstDay; day < static_cast<int>(dayBars.size()); ++day) {
    const PriceRecord& bar = dayBars[day];
    // An untraded day adds nothing and leaves `previous` as it was.
    if (bar.open == 0) continue;
    std::size_t merged = static_cast<std::size_t>(firstDay + day);
    index.volume[merged] += bar.volume;
    if (previous > 0) {
      // The day's factor puts the previous close on that day's scale: with factor 0.5 a previous
      // close of 1000 becomes a base of 500.
      double base = static_cast<float>(double(previous) * factors[day]);
      index.open[merged] += bar.open / base;
      index.high[merged] += bar.high / base;
      index.low[merged] += bar.low / base;
      index.close[merged] += bar.close / base;
      index.traded[merged] += 1;
    }
    previous = bar.close;
  }
}

void ComposeIndex(int from, StockIndex& index, std::vector<PriceRecord>& dayBars) {
  // Days before `from` keep their composed bars; later ones are overwritten next.
  std::copy_n(index.bars.begin(), std::min(index.bars.size(), dayBars.size()), dayBars.begin());
  ComposeIndexDays(index, from, dayBars);
  if (dayBars.size() > index.bars.size()) index.bars = dayBars;
}

}  // namespace kestrova
