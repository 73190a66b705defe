#pragma once
// The records of a code in each time frame, derived from its daily bars: the last days as they are,
// and weeks and months kept from the old files or rebuilt from the days, on the share scale of the
// last day.

#include <cstdint>
#include <vector>

#include "data/data_writer.h"
#include "importing/build_plan.h"
#include "importing/day_bars.h"

namespace kestrova {

// The daily records: the bars of the last days; a day without trade keeps only the percentage of
// a factor that no later trade took over.
std::vector<PriceRecord> DayRecords(const FramePlan& plan, const MergedDays& merged, const DayBars& day);

// The records of a longer time frame. A period's record is kept from the old file (`oldRecords`),
// multiplied by what the days' factors leave beyond what it carries already, or rebuilt from the
// days; and the earlier records are multiplied by what each period's percentage leaves, unless the
// old directory holds that period with that percentage already. `folds` are those made into the
// day's bars (none for series 1004); the days start on the first merged day.
std::vector<PriceRecord> PeriodRecords(int16_t timeFrame, const FramePlan& plan, const MergedDays& merged,
                                       const std::vector<PriceRecord>& oldRecords, const DayBars& day,
                                       const std::vector<Fold>& folds);

}  // namespace kestrova
