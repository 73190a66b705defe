#pragma once
// In-memory bars and marked series for the indicator tests.

#include <functional>
#include <vector>

#include "data/workspace.h"

namespace kestrova::testing {

// A value no indicator produces: slots still holding it were not written.
constexpr float kUntouched = -7777.f;

// A series holding kUntouched in every slot.
Series MarkedSeries();
// The slots from 1 to 300 whose value is no longer kUntouched.
std::vector<int> WrittenSlots(const Series& series);
// The whole slots first..last.
std::vector<int> SlotRange(int first, int last);

// Bars with data from `first` to `last` (raw and adjusted alike): close(i) as the close, the open a
// little below it, the high and low around it, and volume(i); empty bars elsewhere.
BarSeries MakeBars(
    int first, int last, const std::function<float(int)>& close,
    const std::function<double(int)>& volume = [](int) { return 1000.0; });
// A wavy, uneven market with varied volumes: every code and crossing occurs over 300 bars.
BarSeries WavyBars(int first = 1, int last = kSlots);

}  // namespace kestrova::testing
