/*
 * Builds the paths of the study's two files, writes and reads the year table, and reports its
 * modification time. Writing joins cells with commas and CR LF, encodes the text to CP932 and
 * replaces the file whole. Reading decodes CP932, splits on LF, drops a trailing CR and parses
 * each line with CsvFields.
 */
#include "data/study_files.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "data/cp932.h"
#include "data/file_io.h"
#include "data/text_fields.h"

namespace kestrova {

std::string StudyDayFilePath(const std::string& dataDir) { return dataDir + "KestrovaStudy.csv"; }

std::string HistoryYearFilePath(const std::string& dataDir) { return dataDir + "KestrovaHistory.csv"; }

std::string RowsText(const TextRows& rows, std::string_view separator, std::string_view lineEnd) {
  std::string text;
  for (const std::vector<std::string>& row : rows) {
    // The separator goes before every cell but the first, so no row ends with one; an empty row
    // still gives an empty line.
    for (std::size_t i = 0; i < row.size(); ++i) text.append(i > 0 ? separator : "").append(row[i]);
    text.append(lineEnd);
  }
  return text;
}

Status WriteHistoryYearFile(const std::string& dataDir, const TextRows& rows) {
  std::string path = HistoryYearFilePath(dataDir);
  if (ReplaceFile(path, EncodeCp932(RowsText(rows, ",", "\r\n")))) return Status::Ok();
  return Status::Fail("ファイルを書き込めません: " + path);
}

std::optional<int64_t> HistoryYearFileTime(const std::string& dataDir) {
  std::error_code error;
  auto written = std::filesystem::last_write_time(HistoryYearFilePath(dataDir), error);
  if (error) return std::nullopt;
  // file_clock has no fixed epoch, so the time is converted to system_clock before the seconds are
  // counted.
  auto seconds = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(written));
  return seconds.time_since_epoch().count();
}

TextRows ReadHistoryYearFile(const std::string& dataDir) {
  TextRows rows;
  // A missing file reads as empty text, which gives no rows.
  std::string text = DecodeCp932(ReadWholeFile(HistoryYearFilePath(dataDir)).value_or(""));
  for (std::size_t start = 0; start < text.size();) {
    // find gives npos for a last line without LF; min turns that into the text's end, and start =
    // end + 1 then ends the loop.
    std::size_t end = std::min(text.find('\n', start), text.size());
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    rows.push_back(CsvFields(line));
    start = end + 1;
  }
  return rows;
}

}  // namespace kestrova
