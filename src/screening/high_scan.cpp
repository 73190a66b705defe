/*
 * For each slot from FirstBar + 60 on, records how many bars back the highest AdjHigh of the 61
 * slots ending there lies; a strict comparison keeps the earliest of equal highs.
 */
#include "screening/high_scan.h"

namespace kestrova {

int HighestHighSlot(int i, int w, const BarSeries& bars) {
  int k = i - w;
  float best = bars.AdjHigh[k];
  for (int j = i - w; j <= i; ++j) {
    if (bars.AdjHigh[j] > best) {
      best = bars.AdjHigh[j];
      k = j;
    }
  }
  return k;
}

void ScanHighs(const BarSeries& bars, Series& barsSinceHigh60) {
  for (int i = static_cast<int>(bars.FirstBar) + 60; i <= static_cast<int>(bars.LastBar); ++i) {
    barsSinceHigh60[i] = static_cast<float>(i - HighestHighSlot(i, 60, bars));
  }
}

}  // namespace kestrova
