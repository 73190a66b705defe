/*
 * Fills an ImportSummary from the quotes read and the planned days and frames. SummarizeQuotes
 * counts the quote dates at or after the cutoff as the days read. It adds up the rows of earlier
 * days as ignored and counts the splits only on days the directory can still change.
 * SummarizeFrames takes each frame's slot count and the daily date that follows the first 101
 * bars.
 */
#include "importing/import_summary.h"

#include <algorithm>

namespace kestrova {

namespace {

constexpr int kBarsBeforeSearch = 101;  // a stock's bars before the day a search can pass it

}  // namespace

void SummarizeQuotes(const QuoteSet& quotes, const MergedDays& days, const std::vector<int>& stocks,
                     const std::set<int>& leftOut, ImportSummary& summary) {
  std::vector<int32_t> dates = quotes.dates();
  // lower_bound finds the first date not before the cutoff: with dates 20240104 and 20240105 and
  // cutoff 20240105, days is 1 and firstDate is 20240105; with cutoff INT32_MIN every date counts.
  auto firstNew = std::lower_bound(dates.begin(), dates.end(), days.cutoff);
  summary.days = static_cast<int>(dates.end() - firstNew);
  summary.firstDate = summary.days > 0 ? *firstNew : 0;
  summary.lastDate = summary.days > 0 ? dates.back() : 0;
  summary.stocks = static_cast<int>(stocks.size());
  summary.skippedCodes = static_cast<int>(quotes.skippedCodes().size());
  // A cutoff of INT32_MIN means no window, which is reported as 0.
  summary.windowStart = days.cutoff == INT32_MIN ? 0 : days.cutoff;
  for (int day = 0; day < static_cast<int>(quotes.rowsOnDay().size()); ++day) {
    if (day < days.cutoffDay) {
      summary.oldRows += quotes.rowsOnDay()[day];
    } else {
      summary.splits += static_cast<int>(quotes.splitsOnDay()[day]);
    }
  }
  summary.fundsLeftOut =
      static_cast<int>(std::count_if(stocks.begin(), stocks.end(), [&](int code) { return leftOut.count(code) > 0; }));
}

void SummarizeFrames(const std::array<FramePlan, 3>& plans, ImportSummary& summary) {
  for (std::size_t i = 0; i < plans.size(); ++i) summary.frameBars[i] = static_cast<int>(plans[i].slotDates.size());
  const std::vector<int32_t>& daily = plans[0].slotDates;
  // Index 101 is the 102nd daily slot, so 101 bars come before it; with 101 slots or fewer the
  // date stays 0.
  summary.firstSearchDate = static_cast<int>(daily.size()) > kBarsBeforeSearch ? daily[kBarsBeforeSearch] : 0;
}

}  // namespace kestrova
