#pragma once
// The result list a trader reads: the stocks of the result file with how each went on after the search
// day (the highest adjusted high within the next 61 daily bars, the gain to it, its date and the bars
// it took), as the texts of the eight grid columns.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/result_file.h"
#include "data/status.h"
#include "data/workspace.h"

namespace kestrova {

constexpr int kResultColumns = 8;
constexpr int kLaterHighBars = 61;
using ResultRow = std::array<std::string, kResultColumns>;

// "No.", "CODE", "－合格銘柄名－", ... in column order.
const std::array<std::string, kResultColumns>& ResultHeaders();

struct ResultList {
  bool found = false;  // false when there is no result file
  std::string caption;
  std::vector<ResultRow> rows;  // columns 0..3 from the file; 4..7 once the later highs are computed
};

struct LaterHigh {
  float high = 0;
  int slot = 0;
};

// Sets TimeFrame to daily and loads the daily calendar, as building the list does first.
Status LoadDailyCalendar(Workspace& ws);
// Reads the result file into rows and publishes its search date in ws.ResultSearchDate.
ResultList ReadResultList(Workspace& ws);
// The same from a file of the result file's format at `path`.
ResultList ReadResultListAt(Workspace& ws, const std::string& path);
// The highest AdjHigh of slots s + 1 .. min(s + 61, 300); the earliest slot among equal highs.
LaterHigh FindLaterHigh(const BarSeries& bars, int s);
// Whether the later high after slot s is settled: all 61 bars after it lie within the calendar. A
// search slot of -1 (a date the calendar no longer holds) or too near the data's end has a later
// high that the data cuts short, or none.
bool LaterHighSettled(int s);
// Columns 0..3 of a result file entry; columns 4..7 empty.
ResultRow FileColumns(const ResultEntry& entry);
// Fills columns 4..7 of a row whose close stands in column 3 with the later high after slot s.
void FillLaterHighColumns(ResultRow& row, const LaterHigh& later, const Calendar& calendar, int s);
// Publishes ws.ResultSearchSlot and, unless it is -1 or 300, loads every listed stock and fills
// columns 4..7 of its row, calling rowDone(row index) after each row.
void ComputeLaterHighs(Workspace& ws, std::vector<ResultRow>& rows, const std::function<void(int)>& rowDone);
// The same list, read from the result file as ReadResultList reads it and completed as
// ComputeLaterHighs completes it, handed over one row at a time without keeping the rows: first the
// caption, then every row. False, with nothing handed over, when there is no result file.
bool ListResultRows(Workspace& ws, const std::function<void(const std::string&)>& showCaption,
                    const std::function<void(const ResultRow&)>& showRow);

}  // namespace kestrova
