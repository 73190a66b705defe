#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "data/bar_series.h"
#include "screening/later_course.h"
#include "screening/result_list.h"

namespace kestrova {
namespace {

// Highs that repeat often, so that equal highs in a window must yield the earliest slot, and windows
// cut short by the end of the calendar, over the later high's bars and the near high's.
TEST(LaterHighsAfterEverySlot, EqualsTheLaterHighOfEachSlot) {
  std::mt19937 random(5);
  for (int round = 0; round < 20; ++round) {
    BarSeries bars;
    for (int slot = 1; slot <= kSlots; ++slot) bars.AdjHigh[slot] = static_cast<float>(random() % (round + 2));
    std::array<LaterHigh, kSlots> later = LaterHighsAfterEverySlot(bars);
    std::array<LaterHigh, kSlots> near = LaterHighsAfterEverySlot(bars, 1, kNearHighBars);
    for (int slot = 1; slot < kSlots; ++slot) {
      LaterHigh expected = FindLaterHigh(bars, slot);
      ASSERT_EQ(later[slot].high, expected.high) << "round " << round << " slot " << slot;
      ASSERT_EQ(later[slot].slot, expected.slot) << "round " << round << " slot " << slot;
      auto last = bars.AdjHigh.begin() + std::min(slot + kNearHighBars, kSlots) + 1;
      auto highest = std::max_element(bars.AdjHigh.begin() + slot + 1, last);  // the earliest of equal highs
      ASSERT_EQ(near[slot].high, *highest) << "round " << round << " slot " << slot;
      ASSERT_EQ(near[slot].slot, highest - bars.AdjHigh.begin()) << "round " << round << " slot " << slot;
    }
  }
}

// Lows that repeat, and lows that are no number, over every run the study looks up (up to 61 slots).
TEST(LowestLows, EqualsARunningMinimumFromTheFirstSlot) {
  std::mt19937 random(8);
  BarSeries bars;
  for (int slot = 1; slot <= kSlots; ++slot) {
    bars.AdjLow[slot] = random() % 9 == 0 ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(random() % 20);
  }
  constexpr int kFirst = 40;
  LowestLows lows(bars, kFirst);
  for (int from = kFirst; from <= kSlots; ++from) {
    float running = bars.AdjLow[from];
    for (int to = from; to <= std::min(kSlots, from + 60); ++to) {
      running = std::min(running, bars.AdjLow[to]);
      float found = lows.Over(from, to);
      ASSERT_TRUE(found == running || (std::isnan(found) && std::isnan(running))) << from << ".." << to;
    }
  }
}

}  // namespace
}  // namespace kestrova
