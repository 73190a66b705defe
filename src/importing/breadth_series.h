#pragma once
// Series 1014 and 1015, the numbers of rising and falling stocks, as the build stores the bars it
// rebuilds from the counts made over the stocks (market/market_series.h).

#include <array>
#include <vector>

#include "data/data_writer.h"
#include "data/workspace.h"
#include "importing/build_plan.h"

namespace kestrova {

// The rebuilt bars of a count series, the last of `counted`, one per period the plan recomputes. A
// count of 0 is kept as 0 where stocks were compared with a close before them; a bar without any,
// such as the first of a history, stays empty.
std::vector<PriceRecord> RebuiltCountBars(const FramePlan& plan, const std::vector<PriceRecord>& counted,
                                          const std::array<int, kSlots>& compared);

}  // namespace kestrova
