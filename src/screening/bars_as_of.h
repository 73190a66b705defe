#pragma once
// A stock's bars as they stood on a day: adjusted for the splits up to that day only, so that a price
// of the day reads as it traded and a split after it changes nothing about it. Most stocks have no
// split among their bars and are read as loaded; the others are adjusted again where a day passes a
// split.

#include <vector>

#include "data/workspace.h"

namespace kestrova {

// Whether the stock traded on `slot`: the bar there is its own, not one filled from the day before,
// nor one past its last.
inline bool TradedOn(int slot, const BarSeries& bars) {
  return slot <= static_cast<int>(bars.LastBar) && !bars.Empty[static_cast<std::size_t>(slot)];
}

class BarsAsOf {
 public:
  // `bars` loaded and adjusted for all their splits; they must outlive this.
  explicit BarsAsOf(const BarSeries& bars);

  // The bars adjusted for the splits on slots up to `slot` only. Valid until the next call.
  const BarSeries& On(int slot);
  // Whether any split lies among the bars.
  bool HasSplits() const { return !splits_.empty(); }
  // The number of splits that the bars last given take in: the same bars while it stays.
  std::size_t SplitsTaken() const { return taken_; }

 private:
  const BarSeries& all_;
  std::vector<int> splits_;  // the slots 2..LastBar with a percentage, ascending
  std::size_t taken_;
  BarSeries cut_;  // adjusted for the first taken_ splits, when fewer than all
};

}  // namespace kestrova
