#include "screening/later_course.h"

#include <algorithm>

namespace kestrova {

// One pass from the right over a window of AdjHigh that covers l + 1 .. min(l + within, 300): a queue of
// candidate slots whose highs fall from the front to the back, so that the front holds the highest
// and, among equal highs, the earliest slot.
std::array<LaterHigh, kSlots> LaterHighsAfterEverySlot(const BarSeries& bars, int first, int within) {
  std::array<LaterHigh, kSlots> later{};
  std::array<int, kSlots> queue{};
  int front = 0, back = 0;
  for (int l = kSlots - 1; l >= std::max(first, 1); --l) {
    int j = l + 1;
    while (back > front && !(bars.AdjHigh[queue[back - 1]] > bars.AdjHigh[j])) --back;
    queue[back++] = j;
    while (queue[front] > l + within) ++front;
    later[l] = {bars.AdjHigh[queue[front]], queue[front]};
  }
  return later;
}

LowestLows::LowestLows(const BarSeries& bars, int first) : bars_(bars) {
  for (int j = first; j <= kSlots; ++j) runs_[0][j] = bars.AdjLow[j];
  for (int k = 1, half = 1; k < kRunLevels; ++k, half *= 2) {
    for (int j = first; j + 2 * half - 1 <= kSlots; ++j) runs_[k][j] = Lower(runs_[k - 1][j], runs_[k - 1][j + half]);
  }
}

}  // namespace kestrova
