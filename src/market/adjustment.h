#pragma once
// Adjustment percentages: a bar's whole-number percentage states the factor by which a split or a
// consolidation on its day multiplies the share count, and so divides every earlier price.

#include <cstdint>

namespace kestrova {

// The factor of an adjustment percentage: 100 (a 1:2 split) is 2, -50 (a 2:1 consolidation) is 0.5.
double FactorOfPct(int pct);

// The percentage that states a factor most nearly, the factor being what every earlier price is
// multiplied by (0.5 for a 1:2 split): the field holds -99 to 32767, and of the two whole
// percentages around the factor the one with the smaller ratio to it is taken (3 gives -67, 8 gives
// -87, 0.001 gives 32767).
int16_t NearestAdjustPct(double factor);

// What a percentage leaves of a factor: the multiplier of the earlier prices that the percentage
// does not apply; 1 when single precision cannot tell it from 1.
double FactorRemainder(double factor, int pct);

}  // namespace kestrova
