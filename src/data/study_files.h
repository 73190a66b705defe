#pragma once
// The signal study's files in the data directory, beside the result file: the result list of one
// studied day ("KestrovaStudy.csv", in the result file's format) and the year table of the last
// history study ("KestrovaHistory.csv", which the study window shows); and rows of cell texts as
// lines, as these files and kestrova-cli study print them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/status.h"

namespace kestrova {

using TextRows = std::vector<std::vector<std::string>>;

std::string StudyDayFilePath(const std::string& dataDir);
std::string HistoryYearFilePath(const std::string& dataDir);

// Every row as a line: its cells joined by `separator`, ended by `lineEnd`.
std::string RowsText(const TextRows& rows, std::string_view separator, std::string_view lineEnd = "\n");

// The year file's first column: the oversold level each row was studied at (a file written before it
// held the search's level alone, without this column).
constexpr const char* kYearLevelColumn = "水準";

// Replaces the year file with `rows`, comma-separated, in CP932 with CR LF line ends.
Status WriteHistoryYearFile(const std::string& dataDir, const TextRows& rows);
// The rows of the year file, header first; nothing when there is none.
TextRows ReadHistoryYearFile(const std::string& dataDir);
// When the year file was last written, in seconds since 1970 (UTC); nothing when there is none.
std::optional<int64_t> HistoryYearFileTime(const std::string& dataDir);

}  // namespace kestrova
