#pragma once
// The market breadth ratio: 100 x the 20-bar sum of the closes of series 1014 over that of 1015.

#include <cstdint>
#include <string>
#include <vector>

#include "data/store.h"
#include "data/workspace.h"

namespace kestrova {

// Writes BreadthRatio for the slots 20..LastBar whose denominator sum is positive and returns those
// slots in ascending order. Leaves bars.LastBar and bars.FirstBar as series 1015 set them.
std::vector<int> ComputeBreadthRatio(const std::string& dataDir, int16_t timeFrame, Series& breadth, BarSeries& bars,
                                     const Store& store = Disk());

}  // namespace kestrova
