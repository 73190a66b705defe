#include "importing/breadth_series.h"

#include <limits>

namespace kestrova {

namespace {

// A count of 0 as a bar that loads as 0: the loader takes a bar with an open of 0 for a gap and
// gives it the bar before.
void KeepZeroCount(PriceRecord& bar) { bar.open = bar.high = std::numeric_limits<float>::min(); }

}  // namespace

std::vector<PriceRecord> RebuiltCountBars(const FramePlan& plan, const std::vector<PriceRecord>& counted,
                                          const std::array<int, kSlots>& compared) {
  std::size_t first = counted.size() - plan.recomputed.size();
  std::vector<PriceRecord> rebuilt(counted.begin() + static_cast<long>(first), counted.end());
  for (std::size_t i = 0; i < rebuilt.size(); ++i) {
    if (rebuilt[i].close == 0 && compared[first + i] > 0) KeepZeroCount(rebuilt[i]);
  }
  return rebuilt;
}

}  // namespace kestrova
