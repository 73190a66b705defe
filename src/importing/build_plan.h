#pragma once
// The plan of a build: the trading days of the new directory (the old daily window and every day
// the quotes bring), which of them the quotes may still change, the slots of each time frame (periods
// kept from the old files, then periods built from the days), and the stocks it holds.

#include <climits>
#include <cstdint>
#include <vector>

#include "data/data_writer.h"
#include "data/workspace.h"
#include "importing/old_directory.h"
#include "importing/quote_set.h"
#include "market/period_bars.h"

namespace kestrova {

struct MergedDays {
  std::vector<int32_t> dates;
  int32_t cutoff = INT32_MIN;   // quotes before this date are ignored
  int cutoffDay = 0;            // the same as a day number
  int firstChanged = 0;         // the earliest day that the quotes set
  std::vector<int> indexOfDay;  // by day number: the index into dates, or -1
  std::vector<int> oldDaily;    // the index into dates of each date of the old daily calendar
};

// A day that lies in a week and a month wholly inside the old daily window can still be changed:
// its week and month bars are rebuilt from days that the directory holds. Days before the cutoff
// are left as the directory holds them.
MergedDays MergeDays(const OldDirectory& old, const std::vector<int32_t>& quoteDates);

// The slots of one time frame: periods kept from the old files, then periods built from the days.
struct FramePlan {
  const std::vector<int32_t>* oldDates = nullptr;
  std::vector<int> kept;           // indexes into oldDates
  std::vector<Period> recomputed;  // over the merged days
  std::vector<int32_t> slotDates;  // the dates of the used slots, oldest first
  int firstSlot() const { return kSlots - static_cast<int>(slotDates.size()); }
};

FramePlan PlanFrame(int16_t timeFrame, const MergedDays& days, const std::vector<int32_t>& oldDates);

// The old record of a kept calendar entry: the calendar's dates fill its last slots.
PriceRecord OldRecord(const std::vector<PriceRecord>& records, const std::vector<int32_t>& oldDates, int entry);

// The 300 records of a time frame: kept records from the old file, then the rebuilt ones.
std::vector<PriceRecord> FrameRecords(const FramePlan& plan, const std::vector<PriceRecord>& oldRecords,
                                      const std::vector<PriceRecord>& rebuilt);

// Every code of the new directory: those the quotes bring, the old stocks and the old funds that
// were ever quoted.
std::vector<int> AllStocks(const OldDirectory& old, const QuoteSet& quotes);

}  // namespace kestrova
