/*
 * Refuses a planned import before anything is written. CheckSomethingImported fails when no stock
 * row falls on or after the cutoff day. CheckIndexDays matches the index file's days against the
 * stock days, using 65536-entry flag tables indexed by day number.
 */
#include "importing/plan_checks.h"

#include <algorithm>
#include <vector>

#include "data/formats.h"

namespace kestrova {

Status CheckSomethingImported(const QuoteSet& quotes, const MergedDays& days) {
  if (quotes.rows() == 0) return Status::Fail("取り込む株価がありません: 株価ファイルにデータの行がありません");
  const std::vector<uint32_t>& rows = quotes.rowsOnDay();
  // rowsOnDay is indexed by day number, so the entries from cutoffDay on are the days the
  // directory can still change.
  if (std::any_of(rows.begin() + days.cutoffDay, rows.end(), [](uint32_t count) { return count > 0; })) {
    return Status::Ok();
  }
  std::string message = "取り込む株価がありません: どの日も、データフォルダが変えられる最も古い日";
  // INT32_MAX leaves no date to name in the message.
  if (days.cutoff != INT32_MAX) {
    message += " ";
    message += FormatDateSlashes(days.cutoff);
  }
  return Status::Fail(message + " より前です");
}

Status CheckIndexDays(const QuoteSet& quotes, const MergedDays& days, const OldDirectory& old,
                      const std::string& indexFile) {
  if (indexFile.empty()) return Status::Ok();
  std::vector<bool> held(1 << 16), indexed(1 << 16);
  for (int32_t date : old.dates[0]) held[DayNumber(date)] = true;
  const std::vector<uint32_t>& rows = quotes.rowsOnDay();
  for (const DayQuote& quote : quotes.indexRows()) {
    indexed[quote.day] = true;
    // Index days before cutoffDay are not checked; later ones need stock rows read now or a date
    // in the old daily calendar.
    if (quote.day >= days.cutoffDay && rows[quote.day] == 0 && !held[quote.day]) {
      return Status::Fail(quotes.Where(quote.row) +
                          " Date 列: この日の株価がありません: " + FormatDateSlashes(quote.date()));
    }
  }
  for (std::size_t day = static_cast<std::size_t>(days.cutoffDay); day < rows.size(); ++day) {
    // Days already held in the old calendar may lack an index bar; only new quote days must have
    // one.
    if (rows[day] > 0 && !held[day] && !indexed[day]) {
      int32_t date = DayQuote{.day = static_cast<uint16_t>(day)}.date();
      return Status::Fail(indexFile + ": 株価にある新しい日 " + FormatDateSlashes(date) + " の行がありません");
    }
  }
  return Status::Ok();
}

}  // namespace kestrova
