#pragma once
// How a stock went on after a studied day: the later high after the day's listed slot, its closes a
// few bars later and its lowest low up to the later high, looked up for every day from the bars read
// once.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>

#include "data/bar_series.h"
#include "data/workspace.h"
#include "market/listing_history.h"
#include "screening/result_list.h"

namespace kestrova {

// The bars after a day at which its later close is taken.
constexpr std::array<int, 3> kHorizonBars = {5, 20, 60};
constexpr std::size_t kHorizons = kHorizonBars.size();
// The bars after a day within which its near high is taken, beside the later high of kLaterHighBars.
constexpr int kNearHighBars = 20;

// How a stock moved in the bars after a day's listed slot, as far as its own bars reach: its close
// after each horizon (the last close it has when its bars end first), the lowest low up to the
// later high and the highest high within kNearHighBars bars. NaN where it has no bar after the day.
struct LaterMoves {
  std::array<float, kHorizons> closeAfter = {kNoValue, kNoValue, kNoValue};
  float lowest = kNoValue;
  float nearHigh = kNoValue;

  static constexpr float kNoValue = std::numeric_limits<float>::quiet_NaN();
};

// How a stock went on after a day: its close on the day, the later high after the day's listed slot
// and the moves up to it; and its 33-sector on the day, where the study was given a listing.
struct LaterCourse {
  float close = 0;
  LaterHigh later;
  LaterMoves moves;
  int sector = kNoSector;
};

// The later high after every slot first..299 of the loaded bars (index = slot), as FindLaterHigh gives
// it, over the `within` bars after the slot; the slots before `first` are left empty.
std::array<LaterHigh, kSlots> LaterHighsAfterEverySlot(const BarSeries& bars, int first = 1,
                                                       int within = kLaterHighBars);

// The lowest AdjLow over any run of up to 64 slots from `first` on, as a running minimum from the run's
// first slot finds it: a low that is no number counts only where it comes first. Each run is looked
// up as two overlapping runs of a power of two slots.
class LowestLows {
 public:
  LowestLows(const BarSeries& bars, int first);
  // Slots from..to, from <= to < from + 64.
  float Over(int from, int to) const {
    if (std::isnan(bars_.AdjLow[from])) return bars_.AdjLow[from];
    int k = std::bit_width(static_cast<unsigned>(to - from + 1)) - 1;
    return Lower(runs_[k][from], runs_[k][to - (1 << k) + 1]);
  }

 private:
  static constexpr int kRunLevels = 6;  // runs of 1, 2, 4, ..., 32 slots
  // The lower of two lows, or the one that is a number.
  static float Lower(float a, float b) { return b < a || a != a ? b : a; }

  const BarSeries& bars_;
  std::array<std::array<float, kSlots + 1>, kRunLevels> runs_;  // runs_[k][j]: the lowest of 2^k from j
};

// The moves after slot l up to the later high, over the bars the stock has: a stock whose bars end
// before a horizon is taken at its last close; `near` is the later high within kNearHighBars bars.
// Run for every stock on every studied day, so defined here where the judging loop can run it in place.
inline LaterMoves MovesAfter(const BarSeries& bars, const LowestLows& lows, int l, const LaterHigh& later,
                             const LaterHigh& near) {
  LaterMoves moves;
  int end = std::min(kSlots, static_cast<int>(bars.LastBar));
  if (end <= l) return moves;
  moves.nearHigh = near.high;
  for (std::size_t h = 0; h < kHorizons; ++h) moves.closeAfter[h] = bars.AdjClose[std::min(l + kHorizonBars[h], end)];
  moves.lowest = lows.Over(l + 1, std::min(later.slot, end));
  return moves;
}

}  // namespace kestrova
