/*
 * Builds the demo market's index bars and its breadth counts from simulated stock histories.
 * AddToIndex adds each stock's scaled prices into a shared IndexSums, starting the day after the
 * stock's first traded close, so each day's sums cover the same stocks on both sides. IndexDayBars
 * chains close/previous into one level and rescales it. CountMoves tallies, per slot, rising and
 * falling stocks into BreadthCounts across repeated calls, and CountBars turns those tallies into
 * flat bars.
 */
#include "demo/market_series.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// Intraday extremes of a broad index stay well inside the sum of its stocks' extremes.
constexpr double kIndexRangeShare = 0.4;

// Rounds half up to cents before narrowing: 12.3456 gives floor(1235.06) / 100 = 12.35.
float RoundToHundredths(double value) { return static_cast<float>(std::floor(value * 100 + 0.5) / 100); }

// Rounds to the nearest thousand: 2,499 shares gives 2 and 2,500 gives 3.
double ThousandsOf(double volume) { return std::floor(volume / 1000 + 0.5); }

}  // namespace

IndexSums::IndexSums(int dayCount)
    : previous(dayCount), open(dayCount), high(dayCount), low(dayCount), close(dayCount), volume(dayCount) {}

void AddToIndex(const StockHistory& history, double weight, IndexSums& sums) {
  // Stays 0 until the first traded day, so a stock enters the price sums only from the day after;
  // volume is added from the first day.
  double lastValue = 0;
  for (int day = history.firstDay; day <= history.lastDay; ++day) {
    const PriceRecord& bar = history.bars[day];
    // Restates per-share prices on first-day shares, so a split that doubles shareScale and halves
    // the price leaves the stock's value unchanged.
    double scale = weight * history.shareScale[day];
    bool traded = bar.open != 0;
    sums.volume[day] += bar.volume;
    if (lastValue > 0) {
      sums.previous[day] += lastValue;
      // A halted day adds its last value to previous and to every price sum, so it leaves the
      // index where it was.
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
    // Turns the sums into levels: with level 100, previous 50 and close 55, the close becomes 110;
    // a day with no stocks in the sums keeps the level flat.
    double base = sums.previous[day] > 0 ? level / sums.previous[day] : 0;
    double top = std::max(sums.open[day], sums.close[day]), bottom = std::min(sums.open[day], sums.close[day]);
    open[day] = base > 0 ? base * sums.open[day] : level;
    close[day] = base > 0 ? base * sums.close[day] : level;
    // Keeps 40% of the reach beyond the body: top 100 with summed high 110 gives 104 before base.
    high[day] = base > 0 ? base * (top + kIndexRangeShare * (sums.high[day] - top)) : level;
    low[day] = base > 0 ? base * (bottom - kIndexRangeShare * (bottom - sums.low[day])) : level;
    level = close[day];
  }
  // firstDay must be below dayCount. With closes from 50 to 200 and middle 1000, scale = 1000 /
  // sqrt(10000) = 10, so they run from 500 to 2000.
  auto [lowest, highest] = std::minmax_element(close.begin() + firstDay, close.end());
  double scale = middle / std::sqrt(*lowest * *highest);
  std::vector<PriceRecord> bars(dayCount);
  for (int day = 0; day < dayCount; ++day) {
    bars[day] = {RoundToHundredths(open[day] * scale), RoundToHundredths(high[day] * scale),
                 RoundToHundredths(low[day] * scale), RoundToHundredths(close[day] * scale),
                 ThousandsOf(sums.volume[day]), 0};
  }
  return bars;
}

void CountMoves(const std::vector<PriceRecord>& bars, float closeBefore, BreadthCounts& counts) {
  // closeBefore seeds the comparison for slot 0; a bar without trading keeps the earlier close for
  // the next one.
  float previous = closeBefore;
  for (int slot = 0; slot < kSlots && slot < static_cast<int>(bars.size()); ++slot) {
    const PriceRecord& bar = bars[slot];
    if (bar.open == 0) continue;
    if (previous > 0) {
      // Without a factor the close before is its own base: the product would give it back exactly.
      float base =
          bar.adjustPct == 0 ? previous : static_cast<float>(double(previous) * (1.0 / FactorOfPct(bar.adjustPct)));
      // Unchanged bars count here but in neither tally.
      counts.compared[slot] += 1;
      if (bar.close > base) {
        counts.rising[slot] += 1;
        counts.risingVolume[slot] += bar.volume;
      } else if (bar.close < base) {
        counts.falling[slot] += 1;
        counts.fallingVolume[slot] += bar.volume;
      }
    }
    previous = bar.close;
  }
}

std::vector<PriceRecord> CountBars(const std::array<double, kSlots>& counts,
                                   const std::array<double, kSlots>& volumes) {
  std::vector<PriceRecord> bars(kSlots);
  for (int slot = 0; slot < kSlots; ++slot) {
    float count = static_cast<float>(counts[slot]);
    // A count is stored in every price field, with its volume in thousands.
    bars[slot] = {count, count, count, count, ThousandsOf(volumes[slot]), 0};
  }
  return bars;
}

}  // namespace kestrova
