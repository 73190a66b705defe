/*
 * Merges the old daily calendar with the quote dates and decides which merged days the quotes may
 * set. Then, for each time frame, it decides which old periods stay and which are rebuilt.
 * PlanFrame needs MergeDays' result, and FrameRecords lays records into the slots that PlanFrame
 * chose.
 */
#include "importing/build_plan.h"

#include <algorithm>

#include "market/trading_calendar.h"

namespace kestrova {

namespace {

int32_t EarliestChangeableDate(const OldDirectory& old) {
  const std::vector<int32_t>& days = old.dates[0];
  // With no old directory, or a daily window not yet full, nothing is cut off.
  if (!old.present || static_cast<int>(days.size()) < kSlots) return INT32_MIN;
  // The window's first week and month may begin before it, so their days stay as stored. INT32_MAX
  // means every quote is ignored.
  for (int32_t date : days) {
    if (PeriodKey(date, kWeekly) != PeriodKey(days.front(), kWeekly) &&
        PeriodKey(date, kMonthly) != PeriodKey(days.front(), kMonthly)) {
      return date;
    }
  }
  return INT32_MAX;
}

}  // namespace

MergedDays MergeDays(const OldDirectory& old, const std::vector<int32_t>& quoteDates) {
  MergedDays merged;
  merged.cutoff = EarliestChangeableDate(old);
  auto firstNew = std::lower_bound(quoteDates.begin(), quoteDates.end(), merged.cutoff);
  merged.dates = old.dates[0];
  merged.dates.insert(merged.dates.end(), firstNew, quoteDates.end());
  std::sort(merged.dates.begin(), merged.dates.end());
  merged.dates.erase(std::unique(merged.dates.begin(), merged.dates.end()), merged.dates.end());
  // With no quote taken, firstChanged becomes dates.size(), so PlanFrame rebuilds no period.
  int32_t earliest = firstNew == quoteDates.end() ? INT32_MAX : *firstNew;
  merged.firstChanged =
      static_cast<int>(std::lower_bound(merged.dates.begin(), merged.dates.end(), earliest) - merged.dates.begin());
  merged.cutoffDay = merged.cutoff == INT32_MIN ? 0 : merged.cutoff == INT32_MAX ? 1 << 16 : DayNumber(merged.cutoff);
  // Indexed by every 16-bit day number; a day that is not merged stays -1.
  merged.indexOfDay.assign(1 << 16, -1);
  for (std::size_t i = 0; i < merged.dates.size(); ++i)
    merged.indexOfDay[DayNumber(merged.dates[i])] = static_cast<int>(i);
  for (int32_t date : old.dates[0]) merged.oldDaily.push_back(merged.indexOfDay[DayNumber(date)]);
  return merged;
}

FramePlan PlanFrame(int16_t timeFrame, const MergedDays& days, const std::vector<int32_t>& oldDates) {
  FramePlan plan;
  plan.oldDates = &oldDates;
  for (const Period& period : LastPeriods(days.dates, timeFrame, kSlots)) {
    if (period.lastDay >= days.firstChanged) plan.recomputed.push_back(period);
  }
  int32_t firstNewKey =
      plan.recomputed.empty() ? INT32_MAX : PeriodKey(days.dates[plan.recomputed.front().firstDay], timeFrame);
  // Old entries in the first rebuilt period or later are left out, since their bars are made
  // again.
  for (int entry = 0; entry < static_cast<int>(oldDates.size()); ++entry) {
    if (PeriodKey(oldDates[entry], timeFrame) < firstNewKey) plan.kept.push_back(entry);
  }
  // Example: 295 kept and 10 rebuilt make an excess of 5. The 5 oldest kept entries go, leaving
  // kSlots slots used.
  int excess = static_cast<int>(plan.kept.size() + plan.recomputed.size()) - kSlots;
  if (excess > 0) plan.kept.erase(plan.kept.begin(), plan.kept.begin() + excess);
  for (int entry : plan.kept) plan.slotDates.push_back(oldDates[entry]);
  for (const Period& period : plan.recomputed) plan.slotDates.push_back(days.dates[period.lastDay]);
  return plan;
}

PriceRecord OldRecord(const std::vector<PriceRecord>& records, const std::vector<int32_t>& oldDates, int entry) {
  // Example: with 250 old dates, entry 0 is record kSlots - 250 and entry 249 is the last record.
  return records[kSlots - static_cast<int>(oldDates.size()) + entry];
}

std::vector<PriceRecord> FrameRecords(const FramePlan& plan, const std::vector<PriceRecord>& oldRecords,
                                      const std::vector<PriceRecord>& rebuilt) {
  std::vector<PriceRecord> records(kSlots);
  int slot = plan.firstSlot();
  for (int entry : plan.kept) records[slot++] = OldRecord(oldRecords, *plan.oldDates, entry);
  for (const PriceRecord& record : rebuilt) records[slot++] = record;
  return records;
}

std::vector<int> AllStocks(const OldDirectory& old, const QuoteSet& quotes) {
  std::vector<int> codes = quotes.codes();
  codes.insert(codes.end(), old.stocks.begin(), old.stocks.end());
  codes.insert(codes.end(), old.quotedFunds.begin(), old.quotedFunds.end());
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

}  // namespace kestrova
