#pragma once
// The result list as a spreadsheet takes it, worked out without a window: the rows with their context
// (the search date and the oversold level on every row), names without their padding, the gain in
// percent beside the gain in yen and dates with four-digit years; and the CSV file's text.

#include <cstdint>
#include <string>
#include <vector>

#include "screening/result_list.h"
#include "ui/platform/dialogs.h"

namespace kestrova {

using ExportTable = std::vector<std::vector<std::string>>;

// "検索日", "水準", the list's headers with "損益率(%)" after "損益(円)", and "確定".
std::vector<std::string> ExportHeader();
// The header row, then one row per result row in the order given. A row emptied by a deletion keeps
// its empty cells; the percent is empty where the close is not a number above 0 or the high is missing.
// 確定 says "はい" where the later high is `settled`, "いいえ" where the data's end cuts it short.
ExportTable ExportResultRows(int32_t searchDate, float oversold, bool settled, const std::vector<ResultRow>& rows);

// A date of the list (yy/mm/dd) after the search date with its four-digit year: the first year at or
// after the search date's that ends in yy; "" for a text that is no such date.
std::string FullYearDate(const std::string& shortDate, int32_t searchDate);

// The table as a CSV file in UTF-8 with a byte order mark, lines ended by CR LF; a cell holding a
// comma, a double quote or a line end is put in double quotes with its quotes doubled.
std::string CsvText(const ExportTable& table);
// The file name offered for a list: "kestrova-20051014.csv", with the level when it is not the
// search's own ("kestrova-20051014-30.csv").
std::string ExportFileName(int32_t searchDate, float oversold);

// The study's summary table with the oversold level as its first column, and the name offered for it:
// "kestrova-study-20050301-20051014-20.csv" for the days studied and the level.
ExportTable StudyExportTable(const std::vector<std::vector<std::string>>& summary, float oversold);
std::string StudyExportFileName(int32_t firstDay, int32_t lastDay, float oversold);

// Asks where to save through the file dialog of `dialogs`, offering `suggested` in the folder last
// saved to (the documents folder at first), and writes the table there as CSV; the saved file is
// confirmed with its path, and a file that cannot be written is named in a message. Nothing happens
// when the dialog is cancelled.
void SaveCsvFile(Dialogs& dialogs, const std::string& suggested, const ExportTable& table);

}  // namespace kestrova
