#pragma once
// The market-wide series' own arithmetic: the numbers of rising and falling stocks on each bar
// (series 1014 and 1015), and the rounding of index levels and of volumes in thousands.

#include <array>
#include <vector>

#include "data/data_writer.h"
#include "data/workspace.h"

namespace kestrova {

struct BreadthCounts {
  std::array<double, kSlots> rising{}, falling{}, risingVolume{}, fallingVolume{};
  std::array<int, kSlots> compared{};  // bars with a close before them: rising, falling or unchanged
};

// A bar rose when its close is above the previous bar's close restated on its own share scale,
// float(previous * (1 / factor)); bars without trading count neither way.
void CountMoves(const std::vector<PriceRecord>& bars, float closeBefore, BreadthCounts& counts);

// Counts stored as open = high = low = close, with the volume of those stocks in thousands.
std::vector<PriceRecord> CountBars(const std::array<double, kSlots>& counts, const std::array<double, kSlots>& volumes);

// An index level as it is stored: to the hundredth, halves rounded up.
float RoundToHundredths(double value);

// A volume in whole thousands of shares, halves rounded up.
double ThousandsOf(double volume);

}  // namespace kestrova
