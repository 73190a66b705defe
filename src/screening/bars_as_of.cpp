/*
 * Serves a stock's bars adjusted only for the splits up to a slot. It zeroes the later split
 * percentages in a copy and re-adjusts that copy, rebuilding it only when the number of splits
 * taken changes.
 */
#include "screening/bars_as_of.h"

#include <algorithm>

#include "data/bar_series.h"

namespace kestrova {

BarsAsOf::BarsAsOf(const BarSeries& bars) : all_(bars) {
  int lastBar = static_cast<int>(bars.LastBar);
  for (int slot = 2; slot <= lastBar; ++slot) {
    if (bars.AdjustPct[slot] != 0) splits_.push_back(slot);
  }
  taken_ = splits_.size();
}

const BarSeries& BarsAsOf::On(int slot) {
  auto taken = static_cast<std::size_t>(std::upper_bound(splits_.begin(), splits_.end(), slot) - splits_.begin());
  if (taken == splits_.size()) {
    taken_ = taken;
    return all_;
  }
  // taken_ starts at the full split count, so the first call that stops short of all splits always
  // builds cut_.
  if (taken != taken_) {
    cut_ = all_;
    for (std::size_t i = taken; i < splits_.size(); ++i) cut_.AdjustPct[static_cast<std::size_t>(splits_[i])] = 0;
    AdjustBarSeries(cut_);
    taken_ = taken;
  }
  return cut_;
}

}  // namespace kestrova
