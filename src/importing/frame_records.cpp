#include "importing/frame_records.h"

#include <algorithm>

#include "market/factor_folds.h"
#include "market/period_bars.h"
#include "market/trading_calendar.h"

namespace kestrova {

namespace {

// Whether the old directory holds the period's bar with the same percentage.
bool HeldBefore(int16_t timeFrame, const FramePlan& plan, const MergedDays& merged,
                const std::vector<PriceRecord>& oldRecords, const PriceRecord& bar, const Period& period) {
  const std::vector<int32_t>& oldDates = *plan.oldDates;
  int32_t key = PeriodKey(merged.dates[period.lastDay], timeFrame);
  for (int entry = 0; entry < static_cast<int>(oldDates.size()); ++entry) {
    if (PeriodKey(oldDates[entry], timeFrame) == key) {
      return OldRecord(oldRecords, oldDates, entry).adjustPct == bar.adjustPct;
    }
  }
  return false;
}

}  // namespace

std::vector<PriceRecord> DayRecords(const FramePlan& plan, const MergedDays& merged, const DayBars& day) {
  std::vector<PriceRecord> records(kSlots);
  int slot = plan.firstSlot();
  auto add = [&](int mergedDay) {
    const PriceRecord& bar = day.bars[mergedDay - day.firstDay];
    records[slot++] = bar.open != 0 ? bar : PriceRecord{0, 0, 0, 0, 0, bar.adjustPct};
  };
  for (int entry : plan.kept) add(merged.oldDaily[entry]);
  for (const Period& period : plan.recomputed) add(period.lastDay);
  return records;
}

std::vector<PriceRecord> PeriodRecords(int16_t timeFrame, const FramePlan& plan, const MergedDays& merged,
                                       const std::vector<PriceRecord>& oldRecords, const DayBars& day,
                                       const std::vector<Fold>& folds) {
  std::vector<PriceRecord> records = FrameRecords(plan, oldRecords, {});
  // Each period is built from its days as they stood when it ended; a factor of a later day
  // multiplies the built records, as the update that brings that day does.
  std::vector<PriceRecord> days = folds.empty() ? std::vector<PriceRecord>() : day.unfolded;
  const std::vector<PriceRecord>& source = folds.empty() ? day.bars : days;
  std::vector<PriceRecord> unchanged =
      folds.empty() ? AggregateBars(day.bars, plan.recomputed) : std::vector<PriceRecord>();
  bool split = std::any_of(source.begin(), source.end(), [](const PriceRecord& bar) { return bar.adjustPct != 0; });
  auto fold = folds.begin();
  const int keptEnd = plan.firstSlot() + static_cast<int>(plan.kept.size());
  int slot = keptEnd;
  for (std::size_t i = 0; i < plan.recomputed.size(); ++i) {
    const Period& period = plan.recomputed[i];
    for (; fold != folds.end() && fold->bar <= period.lastDay; ++fold) {
      ScalePrices(days, fold->bar, fold->remainder);
      ScaleRecords(records, keptEnd, slot, *fold);
    }
    records[slot] = folds.empty() ? unchanged[i] : AggregateBars(days, {period}).front();
    double remainder = split ? PeriodRemainder(source, period, records[slot]) : 1;
    if (remainder != 1) {
      // The records kept from the old file carry what the percentage leaves when it held the period.
      bool held = HeldBefore(timeFrame, plan, merged, oldRecords, records[slot], period);
      for (int earlier = held ? keptEnd : 0; earlier < slot; ++earlier) ScalePrices(records[earlier], remainder);
    }
    ++slot;
  }
  return records;
}

}  // namespace kestrova
