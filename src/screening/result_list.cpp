#include "screening/result_list.h"

#include <algorithm>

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

double CellValue(const std::string& text) { return ParseLeadingNumber(text).value_or(0); }

}  // namespace

const std::array<std::string, kResultColumns>& ResultHeaders() {
  static const std::array<std::string, kResultColumns> headers = {
      "No.", "CODE", "－合格銘柄名－", "検索日終値", "その後の最高値", "損益(円)", "最高値日付", "日柄"};
  return headers;
}

ResultRow FileColumns(const ResultEntry& entry) {
  return {std::to_string(entry.number), std::to_string(entry.code), entry.name, FormatShortestFloat(entry.close),
          "", "", "", ""};
}

Status LoadDailyCalendar(Workspace& ws) {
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

LaterHigh FindLaterHigh(const BarSeries& bars, int s) {
  LaterHigh later{bars.AdjHigh[s + 1], s + 1};
  int end = std::min(s + kLaterHighBars, kSlots);
  for (int j = s + 2; j <= end; ++j) {
    if (bars.AdjHigh[j] > later.high) later = {bars.AdjHigh[j], j};
  }
  return later;
}

void FillLaterHighColumns(ResultRow& row, const LaterHigh& later, const Calendar& calendar, int s) {
  float close = static_cast<float>(CellValue(row[3]));
  row[4] = FormatShortestFloat(later.high);
  row[5] = FormatWhole(static_cast<float>(later.high - close));
  row[6] = FormatShortDate(calendar.CalendarDate[later.slot]);
  row[7] = std::to_string(later.slot - s - 1);
}

void ComputeLaterHighs(Workspace& ws, std::vector<ResultRow>& rows, const std::function<void(int)>& rowDone) {
  ws.ResultSearchSlot = FindCalendarSlot(ws.calendar, ws.ResultSearchDate);
  int s = ws.ResultSearchSlot;
  if (s == -1 || s == kSlots) return;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ws.bars.CurrentCode = static_cast<float>(static_cast<int>(CellValue(rows[i][1])));
    LoadBarSeries(ws.DataDir, ws.TimeFrame, ws.bars);
    AdjustBarSeries(ws.bars);
    FillLaterHighColumns(rows[i], FindLaterHigh(ws.bars, s), ws.calendar, s);
    if (rowDone) rowDone(static_cast<int>(i));
  }
}

}  // namespace kestrova
