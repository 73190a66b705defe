/*
 * Builds the rows of the result list from the result file and completes them with each stock's
 * later high. ReadResultList and ReadResultListAt publish the file's search date in
 * ws.ResultSearchDate and fill columns 0..3. ComputeLaterHighs turns that date into
 * ws.ResultSearchSlot through the calendar, then loads each listed stock into ws.bars and fills
 * columns 4..7. ListResultRows does both in one pass and hands rows out instead of keeping them.
 * The calendar must already be loaded, as LoadDailyCalendar does, before the slot is looked up,
 * and the search date must be published before it.
 */
#include "screening/result_list.h"

#include <algorithm>
#include <optional>

#include "data/bar_series.h"
#include "data/calendar.h"
#include "data/formats.h"
#include "data/result_file.h"
#include "data/text_items.h"

namespace kestrova {

namespace {

std::string Caption(const ResultFileContent& content) {
  if (!content.found) return "検索結果がありません。";
  return "検索日：" + FormatDateSlashes(content.searchDate) + "　合格銘柄数：" + std::to_string(content.count);
}

// Text without a leading number counts as 0.
double CellValue(const std::string& text) { return ParseLeadingNumber(text).value_or(0); }

// Publishes ws.ResultSearchSlot, the daily slot of the list's search date, and returns it unless no
// later bar can follow it (-1 or 300).
std::optional<int> PublishSearchSlot(Workspace& ws) {
  // The slot is published even when it is then rejected, so readers of ws.ResultSearchSlot also
  // see -1 and 300.
  ws.ResultSearchSlot = FindCalendarSlot(ws.calendar, ws.ResultSearchDate);
  // At kSlots there is no slot s + 1 for FindLaterHigh to start from.
  if (ws.ResultSearchSlot == -1 || ws.ResultSearchSlot == kSlots) return std::nullopt;
  return ws.ResultSearchSlot;
}

}  // namespace

const std::array<std::string, kResultColumns>& ResultHeaders() {
  static const std::array<std::string, kResultColumns> headers = {
      "No.", "CODE", "－合格銘柄名－", "検索日終値", "その後の最高値", "損益(円)", "最高値日付", "日柄"};
  return headers;
}

ResultRow FileColumns(const ResultEntry& entry) {
  return {std::to_string(entry.number),
          std::to_string(entry.code),
          entry.name,
          FormatShortestFloat(entry.close),
          "",
          "",
          "",
          ""};
}

Status LoadDailyCalendar(Workspace& ws) {
  // The bar loads that follow read ws.TimeFrame, so the later highs come from daily bars.
  ws.TimeFrame = kDaily;
  return LoadCalendar(ws.DataDir, ws.TimeFrame, ws.calendar);
}

ResultList ReadResultList(Workspace& ws) { return ReadResultListAt(ws, ResultFilePath(ws.DataDir)); }

ResultList ReadResultListAt(Workspace& ws, const std::string& path) {
  ResultFileContent content = ReadResultFileAt(path);
  ws.ResultSearchDate = content.searchDate;
  ResultList list{content.found, Caption(content), {}};
  list.rows.reserve(content.entries.size());  // a row is large: growing the list would move every row
  for (const ResultEntry& entry : content.entries) list.rows.push_back(FileColumns(entry));
  return list;
}

// For example, s = 239 is settled because 239 + 61 = 300, while s = 240 is not.
bool LaterHighSettled(int s) { return s >= 1 && s + kLaterHighBars <= kSlots; }

LaterHigh FindLaterHigh(const BarSeries& bars, int s) {
  // Starting at s + 1 with a strict comparison keeps the earliest of equal highs: highs of 10, 12
  // and 12 on s + 1..s + 3 give slot s + 2. With s = 250 the end clamps to 300, so only 50 bars
  // are scanned.
  LaterHigh later{bars.AdjHigh[s + 1], s + 1};
  int end = std::min(s + kLaterHighBars, kSlots);
  for (int j = s + 2; j <= end; ++j) {
    if (bars.AdjHigh[j] > later.high) later = {bars.AdjHigh[j], j};
  }
  return later;
}

void FillLaterHighColumns(ResultRow& row, const LaterHigh& later, const Calendar& calendar, int s) {
  // The close is read back from the text of column 3, not from the file entry.
  float close = static_cast<float>(CellValue(row[3]));
  row[4] = FormatShortestFloat(later.high);
  row[5] = FormatWhole(static_cast<float>(later.high - close));
  row[6] = FormatShortDate(calendar.CalendarDate[later.slot]);
  // The count leaves out both end bars: the high on the bar right after s gives 0, and s = 100
  // with the high on 103 gives 2.
  row[7] = std::to_string(later.slot - s - 1);
}

namespace {

// Loads the stock of a row and fills its columns 4..7 with its later high after slot s.
void FillLaterHigh(Workspace& ws, ResultRow& row, int s) {
  // Each row's load overwrites ws.bars, so after the loop ws.bars holds the last listed stock.
  ws.bars.CurrentCode = static_cast<float>(static_cast<int>(CellValue(row[1])));
  LoadBarSeries(ws.DataDir, ws.TimeFrame, ws.bars);
  AdjustBarSeries(ws.bars);
  FillLaterHighColumns(row, FindLaterHigh(ws.bars, s), ws.calendar, s);
}

}  // namespace

void ComputeLaterHighs(Workspace& ws, std::vector<ResultRow>& rows, const std::function<void(int)>& rowDone) {
  std::optional<int> s = PublishSearchSlot(ws);
  // A rejected slot leaves every row as it was and calls rowDone for none.
  if (!s) return;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    FillLaterHigh(ws, rows[i], *s);
    if (rowDone) rowDone(static_cast<int>(i));
  }
}

bool ListResultRows(Workspace& ws, const std::function<void(const std::string&)>& showCaption,
                    const std::function<void(const ResultRow&)>& showRow) {
  ResultFileContent content = ReadResultFile(ws.DataDir);
  ws.ResultSearchDate = content.searchDate;
  if (!content.found) return false;
  showCaption(Caption(content));
  // Unlike ComputeLaterHighs, a rejected slot still hands out every row, with columns 4..7 empty.
  std::optional<int> s = PublishSearchSlot(ws);
  for (const ResultEntry& entry : content.entries) {
    ResultRow row = FileColumns(entry);
    if (s) FillLaterHigh(ws, row, *s);
    showRow(row);
  }
  return true;
}

}  // namespace kestrova
