#pragma once
// How long ago the market series made its 60-bar high.

#include "data/workspace.h"

namespace kestrova {

// The earliest slot in i - w .. i at which AdjHigh is highest.
int HighestHighSlot(int i, int w, const BarSeries& bars);
// BarsSinceHigh60[i] = i - HighestHighSlot(i, 60) for slots FirstBar + 60 .. LastBar.
void ScanHighs(const BarSeries& bars, Series& barsSinceHigh60);

}  // namespace kestrova
