/*
 * Tallies, across stocks, how many rose or fell on each slot and with what volume, then turns the
 * tallies into records stored like prices. Also rounds index levels and volumes the way they are
 * stored.
 */
#include "market/market_series.h"

#include <cmath>

#include "market/adjustment.h"

namespace kestrova {

void CountMoves(const std::vector<PriceRecord>& bars, float closeBefore, BreadthCounts& counts) {
  float previous = closeBefore;
  // Bars past the 300 slots are not counted.
  for (int slot = 0; slot < kSlots && slot < static_cast<int>(bars.size()); ++slot) {
    const PriceRecord& bar = bars[slot];
    // Untraded bars neither count nor replace the previous close.
    if (bar.open == 0) continue;
    if (previous > 0) {
      // Without a factor the close before is its own base: the product would give it back exactly.
      float base =
          bar.adjustPct == 0 ? previous : static_cast<float>(double(previous) * (1.0 / FactorOfPct(bar.adjustPct)));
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
    bars[slot] = {count, count, count, count, ThousandsOf(volumes[slot]), 0};
  }
  return bars;
}

// 0.125 becomes 12.5 + 0.5, floored to 13, giving 0.13.
float RoundToHundredths(double value) { return static_cast<float>(std::floor(value * 100 + 0.5) / 100); }

// 1500 shares become 1.5 + 0.5, floored to 2 thousand.
double ThousandsOf(double volume) { return std::floor(volume / 1000 + 0.5); }

}  // namespace kestrova
