#pragma once
// Bars of the three time frames from the same daily history: each bar spans a run of days (one day,
// one week or one month), the calendar's 300 slots being the last 300 such runs.

#include <cstdint>
#include <vector>

#include "data/data_writer.h"

namespace kestrova {

struct Period {
  int firstDay = 0;  // indexes into the daily history, both included
  int lastDay = 0;
};

// The last `count` periods of the time frame over the dates (yyyymmdd, oldest first); fewer when
// the dates do not cover that many.
std::vector<Period> LastPeriods(const std::vector<int32_t>& dates, int16_t timeFrame, int count);

// One bar per period: open of the first traded day, highest high, lowest low, last close, summed
// volume. A split or consolidation inside the period restates its earlier days on the new scale
// and the bar carries the combined percentage as nearly as the field holds it (the caller folds
// what it leaves into the earlier bars), so adjusting the bars keeps them continuous.
std::vector<PriceRecord> AggregateBars(const std::vector<PriceRecord>& dayBars, const std::vector<Period>& periods);

// The close of the last traded day before `day`; 0 when there is none.
float LastCloseBefore(const std::vector<PriceRecord>& dayBars, int day);

}  // namespace kestrova
