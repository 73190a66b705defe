/*
 * Builds market index bars from simulated stock histories. AddToIndex adds each stock's weighted
 * daily prices into per-day sums. IndexDayBars chains those sums: each day's prices are that day's
 * sums divided by the previous-day sums of the same stocks, times the level of the day before.
 */
#include "demo/index_sums.h"

#include <algorithm>
#include <cmath>

#include "market/market_series.h"

namespace kestrova {

namespace {

// Intraday extremes of a broad index stay well inside the sum of its stocks' extremes.
constexpr double kIndexRangeShare = 0.4;

}  // namespace

IndexSums::IndexSums(int dayCount)
    : previous(dayCount), open(dayCount), high(dayCount), low(dayCount), close(dayCount), volume(dayCount) {}

void AddToIndex(const StockHistory& history, double weight, IndexSums& sums) {
  double lastValue = 0;
  for (int day = history.firstDay; day <= history.lastDay; ++day) {
    const PriceRecord& bar = history.bars[day];
    double scale = weight * history.shareScale[day];
    bool traded = bar.open != 0;
    sums.volume[day] += bar.volume;
    // A stock counts only from its second traded day, against its first close, so a stock entering
    // does not move the day's ratio. On a day without trade, it carries its last value into every
    // price.
    if (lastValue > 0) {
      sums.previous[day] += lastValue;
      sums.open[day] += traded ? bar.open * scale : lastValue;
      sums.high[day] += traded ? bar.high * scale : lastValue;
      sums.low[day] += traded ? bar.low * scale : lastValue;
      sums.close[day] += traded ? bar.close * scale : lastValue;
    }
    if (traded) lastValue = bar.close * scale;
  }
}

std::vector<PriceRecord> IndexDayBars(const IndexSums& sums, int firstDay, double middle) {
  int dayCount = static_cast<int>(sums.close.size());
  std::vector<double> open(dayCount), high(dayCount), low(dayCount), close(dayCount);
  double level = 1;
  for (int day = 0; day < dayCount; ++day) {
    // Where no stock had a previous value, all four prices stay at the level of the day before,
    // starting at 1.
    double base = sums.previous[day] > 0 ? level / sums.previous[day] : 0;
    double top = std::max(sums.open[day], sums.close[day]), bottom = std::min(sums.open[day], sums.close[day]);
    open[day] = base > 0 ? base * sums.open[day] : level;
    close[day] = base > 0 ? base * sums.close[day] : level;
    // Only part of the range beyond the body is kept: with a top of 100 and a summed high of 110,
    // the high becomes 100 + 0.4 × 10 = 104, times base.
    high[day] = base > 0 ? base * (top + kIndexRangeShare * (sums.high[day] - top)) : level;
    low[day] = base > 0 ? base * (bottom - kIndexRangeShare * (bottom - sums.low[day])) : level;
    level = close[day];
  }
  auto [lowest, highest] = std::minmax_element(close.begin() + firstDay, close.end());
  // Closes from firstDay that range from 0.8 to 1.25 have a geometric mean of 1, so the scale is
  // `middle` itself.
  double scale = middle / std::sqrt(*lowest * *highest);
  std::vector<PriceRecord> bars(dayCount);
  for (int day = 0; day < dayCount; ++day) {
    bars[day] = {RoundToHundredths(open[day] * scale), RoundToHundredths(high[day] * scale),
                 RoundToHundredths(low[day] * scale),  RoundToHundredths(close[day] * scale),
                 ThousandsOf(sums.volume[day]),        0};
  }
  return bars;
}

}  // namespace kestrova
