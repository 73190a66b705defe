#pragma once
// The result file "Kestrova.csv" in the data directory: the search date, the pass count and one line
// per passing stock, in CP932 with CR LF line ends.

#include <cstdint>
#include <string>
#include <vector>

#include "data/status.h"

namespace kestrova {

struct ResultEntry {
  int number = 0;  // running number, from 1
  int code = 0;
  std::string name;  // 16 characters, trailing blanks included
  float close = 0;   // adjusted close on the search day
};

struct ResultFileContent {
  bool found = false;                // false when the file could not be opened
  int32_t searchDate = 0;            // yyyymmdd
  int count = 0;                     // the count of the header
  std::vector<ResultEntry> entries;  // the rows present, at most `count`
};

std::string ResultFilePath(const std::string& dataDir);
// The file's text (UTF-8) for a search date and the passing stocks in pass order.
std::string FormatResultText(int32_t searchDate, const std::vector<ResultEntry>& entries);
// Replaces a file in the result file's format as a whole; on failure the previous file stays as it was.
Status WriteResultFileAt(const std::string& path, int32_t searchDate, const std::vector<ResultEntry>& entries);
// Reads the header and the rows that are there (fewer than the count when the file is short).
ResultFileContent ReadResultFileAt(const std::string& path);
// The same for the result file of the data directory.
Status WriteResultFile(const std::string& dataDir, int32_t searchDate, const std::vector<ResultEntry>& entries);
ResultFileContent ReadResultFile(const std::string& dataDir);

}  // namespace kestrova
