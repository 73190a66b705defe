#pragma once
// Loading the 300 bars of one code from its price file, and the split adjustment.

#include <cstdint>
#include <string>

#include "data/store.h"
#include "data/workspace.h"

namespace kestrova {

constexpr std::size_t kPriceRecordSize = 26;

// The bars of a code as a caller-owned set of arrays (the breadth ratio loads two such sets).
struct PriceArrays {
  Series Open{}, High{}, Low{}, Close{};
  VolumeSeries Volume{};
  PctSeries AdjustPct{};
};

// x rounded to the nearest whole number with halves to even, exactly as std::nearbyint in the default
// rounding mode.
double RoundToWhole(double x);
// A stored volume as a load keeps it: rounded to one decimal place (tenths rounded halves to even).
double RoundToTenth(double volume);

// The group digit of a code: codes 1..1000 in group 0, 1001..2000 in group 1, and so on.
int CodeGroup(int code);
// DataDir + L + "/" + G + "/" + L + C for a whole-number code.
std::string PriceFilePath(const std::string& dataDir, int16_t timeFrame, int code);

// Reads and repairs the price file of bars.CurrentCode; sets LastBar, FirstBar and Empty. A missing file or
// missing records read as empty bars.
void LoadBarSeries(const std::string& dataDir, int16_t timeFrame, BarSeries& bars, const Store& store = Disk());
// The same into the caller's arrays; only bars.LastBar, bars.FirstBar and bars.Empty change in `bars`.
void LoadSeriesInto(const std::string& dataDir, int16_t timeFrame, float code, PriceArrays& out, BarSeries& bars,
                    const Store& store = Disk());
// Sets the adjusted prices: every bar before a bar with a percentage p is scaled by 1 / (1 + p/100).
void AdjustBarSeries(BarSeries& bars);

}  // namespace kestrova
