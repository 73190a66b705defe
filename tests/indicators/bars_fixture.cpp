/*
 * Builds the in-memory inputs of the indicator tests. Series are filled with a marker so that
 * unwritten slots can be found, and synthetic bar histories are made whose adjusted prices equal
 * the raw ones.
 */
#include "bars_fixture.h"

#include <cmath>

namespace kestrova::testing {

Series MarkedSeries() {
  Series series;
  series.fill(kUntouched);
  return series;
}

std::vector<int> WrittenSlots(const Series& series) {
  std::vector<int> slots;
  // Slot 0 is never inspected.
  for (int slot = 1; slot <= kSlots; ++slot) {
    if (series[slot] != kUntouched) slots.push_back(slot);
  }
  return slots;
}

std::vector<int> SlotRange(int first, int last) {
  std::vector<int> slots;
  for (int slot = first; slot <= last; ++slot) slots.push_back(slot);
  return slots;
}

BarSeries MakeBars(int first, int last, const std::function<float(int)>& close,
                   const std::function<double(int)>& volume) {
  BarSeries bars;
  for (int i = first; i <= last; ++i) {
    float c = close(i);
    // The other prices sit at fixed offsets from the close: a close of 1000 gives open 999, high
    // 1002 and low 997.
    bars.OpenRaw[i] = c - 1;
    bars.HighRaw[i] = c + 2;
    bars.LowRaw[i] = c - 3;
    bars.CloseRaw[i] = c;
    bars.Volume[i] = volume(i);
  }
  bars.AdjOpen = bars.OpenRaw;
  bars.AdjHigh = bars.HighRaw;
  bars.AdjLow = bars.LowRaw;
  bars.AdjClose = bars.CloseRaw;
  bars.FirstBar = static_cast<float>(first);
  bars.LastBar = static_cast<float>(last);
  return bars;
}

BarSeries WavyBars(int first, int last) {
  // The 0.3 added after rounding keeps every volume fractional; i = 0 gives 1000.3.
  return MakeBars(
      first, last,
      [](int i) { return static_cast<float>(1000 + 80 * std::sin(i / 9.0) + 25 * std::sin(i / 2.3) + 0.37 * i); },
      [](int i) { return std::round(1000 + 900 * std::fabs(std::sin(i * 1.7))) + 0.3; });
}

}  // namespace kestrova::testing
