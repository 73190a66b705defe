/*
 * Turns result rows into an export table, turns a table into CSV text, and runs the save dialog.
 * ExportHeader and ExportResultRows both walk the list's columns in order and add the percent
 * column right after kGainCol, so header and data cells stay aligned. Each data row starts with
 * the search date and the level and ends with the 確定 cell.
 */
#include "ui/result_export.h"

#include <optional>

#include "data/file_io.h"
#include "data/formats.h"
#include "data/text_fields.h"
#include "screening/screening_run.h"
#include "ui/result_rules.h"

namespace kestrova {

namespace {

// Column indexes into a ResultRow. They must follow the list's column order, because both the
// header and the rows place the extra percent column after kGainCol.
constexpr int kCodeCol = 1;
constexpr int kNameCol = 2;
constexpr int kCloseCol = 3;
constexpr int kHighCol = 4;
constexpr int kGainCol = 5;
constexpr int kDateCol = 6;
constexpr char kBom[] = "\xEF\xBB\xBF";

// Computes (high - close) / close in percent with two decimals: a close of 1000 and a high of 1100
// give "10.00". The negated test also rejects a NaN close, and an unreadable cell gives an empty
// string.
std::string GainPercent(const ResultRow& row) {
  std::optional<double> close = CellNumber(row[kCloseCol]), high = CellNumber(row[kHighCol]);
  if (!close || !high || !(*close > 0)) return {};
  return FormatFixed((*high - *close) / *close * 100, 2);
}

bool NeedsQuotes(const std::string& cell) { return cell.find_first_of(",\"\r\n") != std::string::npos; }

std::string CsvCell(const std::string& cell) {
  if (!NeedsQuotes(cell)) return cell;
  std::string quoted = "\"";
  for (char c : cell) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace

std::vector<std::string> ExportHeader() {
  std::vector<std::string> header = {"検索日", "水準"};
  for (int col = 0; col < kResultColumns; ++col) {
    header.push_back(ResultHeaders()[col]);
    if (col == kGainCol) header.push_back("損益率(%)");
  }
  header.push_back("確定");
  return header;
}

ExportTable ExportResultRows(int32_t searchDate, float oversold, bool settled, const std::vector<ResultRow>& rows) {
  ExportTable table{ExportHeader()};
  for (const ResultRow& row : rows) {
    std::vector<std::string> cells = {FormatDateSlashes(searchDate), FormatShortestFloat(oversold)};
    for (int col = 0; col < kResultColumns; ++col) {
      if (col == kNameCol) {
        cells.push_back(std::string(TrimBlanks(row[col], " ")));
      } else if (col == kDateCol) {
        cells.push_back(FullYearDate(row[col], searchDate));
      } else {
        cells.push_back(row[col]);
      }
      if (col == kGainCol) cells.push_back(GainPercent(row));
    }
    // An empty code marks a row emptied by deletion, so it gets an empty 確定 cell rather than yes
    // or no.
    cells.push_back(row[kCodeCol].empty() ? "" : settled ? "はい" : "いいえ");
    table.push_back(std::move(cells));
  }
  return table;
}

std::string FullYearDate(const std::string& shortDate, int32_t searchDate) {
  int yy = 0, mm = 0, dd = 0;
  char end = 0;
  // Requires exactly eight characters and three parsed fields. A trailing character is read into
  // end and makes the count 4, so "1/2/3456" is rejected.
  if (shortDate.size() != 8 || std::sscanf(shortDate.c_str(), "%2d/%2d/%2d%c", &yy, &mm, &dd, &end) != 3) return {};
  if (yy < 0 || mm < 1 || mm > 12 || dd < 1 || dd > 31) return {};
  // Takes the century of the search year and adds yy, and a year earlier than the search year
  // moves one century on. With searchDate 20051014, "06/01/05" gives 2006 and "04/01/05" gives
  // 2104.
  int year = searchDate / 10000 / 100 * 100 + yy;
  if (year < searchDate / 10000) year += 100;
  return FormatDateSlashes(year * 10000 + mm * 100 + dd);
}

std::string CsvText(const ExportTable& table) {
  std::string text = kBom;
  for (const std::vector<std::string>& row : table) {
    for (std::size_t col = 0; col < row.size(); ++col) {
      if (col > 0) text += ",";
      text += CsvCell(row[col]);
    }
    text += "\r\n";
  }
  return text;
}

std::string ExportFileName(int32_t searchDate, float oversold) {
  std::string name = "kestrova-" + std::to_string(searchDate);
  // This is an exact float comparison, so only a level equal to kOversoldLevel leaves the name
  // without a suffix.
  if (oversold != kOversoldLevel) {
    name += "-";
    name += FormatShortestFloat(oversold);
  }
  return name + ".csv";
}

ExportTable StudyExportTable(const std::vector<std::vector<std::string>>& summary, float oversold) {
  ExportTable table;
  for (const std::vector<std::string>& row : summary) {
    // The first summary row is treated as the header and gets the heading 水準. Every later row
    // starts with the level, such as "20".
    table.push_back({table.empty() ? "水準" : FormatShortestFloat(oversold)});
    table.back().insert(table.back().end(), row.begin(), row.end());
  }
  return table;
}

std::string StudyExportFileName(int32_t firstDay, int32_t lastDay, float oversold) {
  return "kestrova-study-" + std::to_string(firstDay) + "-" + std::to_string(lastDay) + "-" +
         FormatShortestFloat(oversold) + ".csv";
}

void SaveCsvFile(Dialogs& dialogs, const std::string& suggested, const ExportTable& table) {
  std::string path = dialogs.SaveFileName("CSVで保存", dialogs.SavePlace(suggested), "CSV (*.csv)");
  if (path.empty()) return;
  if (!ReplaceFile(path, CsvText(table))) {
    dialogs.MessageBox("ファイルに書き込めません: " + path, "CSVで保存", MessageButtons::kOk);
    return;
  }
  dialogs.ConfirmSaved(path, "CSVで保存");
}

}  // namespace kestrova
