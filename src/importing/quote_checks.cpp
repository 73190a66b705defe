/*
 * Checks daily stock counts and price moves for the summary and the refusals. FindPartialDays
 * compares each imported day's count with the median count of up to ten nearest days.
 * KeptPartialDays merges these findings with the held partial days that the update does not judge
 * again, and RefusePartialDay words the failure. FindPriceJumps flags close-to-close ratios of 2.5
 * or more, or 0.4 or less, on days whose factor is 1.
 */
#include "importing/quote_checks.h"

#include <algorithm>
#include <string>

#include "data/formats.h"

namespace kestrova {

namespace {

constexpr int kNeighbours = 10;
constexpr double kJump = 2.5;

// The median of the stock counts of the days nearest to `at`, itself left out.
int UsualCount(const std::vector<int>& counts, int at) {
  int size = static_cast<int>(counts.size());
  std::vector<int> around;
  for (int left = at - 1, right = at + 1;
       static_cast<int>(around.size()) < kNeighbours && (left >= 0 || right < size);) {
    // The nearer side is taken first, and ties go left: for at = 5 the order is 4, 6, 3, 7 and so
    // on, stopping at ten days or at both ends.
    bool takeLeft = left >= 0 && (right >= size || at - left <= right - at);
    around.push_back(counts[takeLeft ? left-- : right++]);
  }
  if (around.empty()) return 0;
  // For an even count this picks the upper middle: ten counts give the sixth smallest.
  std::nth_element(around.begin(), around.begin() + around.size() / 2, around.end());
  return around[around.size() / 2];
}

}  // namespace

std::vector<PartialDay> FindPartialDays(const std::vector<int32_t>& dates, const std::vector<int>& stocks,
                                        const std::vector<bool>& imported) {
  // Days of the index file before or after the stocks' are not days of the stocks; an imported day
  // on which nothing traded is.
  std::vector<bool> ofStocks(dates.size());
  for (std::size_t day = 0; day < dates.size(); ++day) ofStocks[day] = stocks[day] > 0 || imported[day];
  auto firstDay = std::find(ofStocks.begin(), ofStocks.end(), true);
  // base() of the reverse iterator points one past the last stock day.
  auto lastDay = std::find(ofStocks.rbegin(), ofStocks.rend(), true).base();
  std::size_t offset = static_cast<std::size_t>(firstDay - ofStocks.begin());
  auto first = stocks.begin() + static_cast<std::ptrdiff_t>(offset);
  // When no day is a stock day, first lies at the end and the max keeps the range empty rather
  // than reversed.
  std::vector<int> counts(first, std::max(first, stocks.begin() + (lastDay - ofStocks.begin())));
  std::vector<PartialDay> partial;
  for (int i = 0; i < static_cast<int>(counts.size()); ++i) {
    int usual = UsualCount(counts, i);
    std::size_t day = offset + static_cast<std::size_t>(i);
    // A day is partial when it holds fewer than half the usual stocks: 800 against a usual 1700
    // gives 1600 < 1700. Only imported days are reported.
    if (imported[day] && counts[i] * 2 < usual) partial.push_back({dates[day], counts[i], usual});
  }
  return partial;
}

std::set<int32_t> KeptPartialDays(const std::set<int32_t>& held, const std::vector<PartialDay>& found,
                                  const std::vector<int32_t>& quoteDates, int32_t cutoff,
                                  const std::vector<int32_t>& dailyDates) {
  // Quote dates at or after the cutoff are judged again through `found`; a held date outside them
  // stays only while the daily calendar still has it.
  std::set<int32_t> judged(std::lower_bound(quoteDates.begin(), quoteDates.end(), cutoff), quoteDates.end());
  std::set<int32_t> kept;
  for (int32_t date : held) {
    if (!judged.count(date) && std::binary_search(dailyDates.begin(), dailyDates.end(), date)) kept.insert(date);
  }
  for (const PartialDay& day : found) kept.insert(day.date);
  return kept;
}

Status RefusePartialDay(const PartialDay& day) {
  return Status::Fail(FormatDateSlashes(day.date) + ": この日の銘柄は " + std::to_string(day.stocks) +
                      " しかなく、前後の日は " + std::to_string(day.usual) +
                      " 銘柄です (一部だけの日も取り込むには --allow-partial-days)")
      .OnDay(day.date);
}

void FindPriceJumps(int code, const std::vector<int32_t>& dates, const std::vector<PriceRecord>& dayBars,
                    const std::vector<double>& factors, int firstDay, std::vector<PriceJump>& jumps) {
  float previous = LastCloseBefore(dayBars, firstDay);
  for (int day = firstDay; day < static_cast<int>(dayBars.size()); ++day) {
    // A bar with open 0 is skipped, and `previous` keeps the last close before it.
    if (dayBars[day].open == 0) continue;
    // With no earlier close the ratio is 1, so the first bar is never flagged. A close of 100 then
    // 260 gives 2.6 and is flagged; 100 then 40 gives 0.4, and 0.4 × 2.5 = 1 ≤ 1 is flagged too.
    double ratio = previous > 0 ? dayBars[day].close / double(previous) : 1;
    if (factors[day] == 1 && (ratio >= kJump || ratio * kJump <= 1)) jumps.push_back({code, dates[day], ratio});
    previous = dayBars[day].close;
  }
}

}  // namespace kestrova
