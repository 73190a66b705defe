#pragma once
// Streams a CSV file line by line and splits each line into fields: one header row, CR LF or LF
// line ends, a UTF-8 byte-order mark before the header dropped, fields optionally in double quotes
// (a doubled quote inside stands for one quote).

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "data/status.h"

namespace kestrova {

class CsvReader {
 public:
  CsvReader() = default;
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // Opens the file and reads its header row; fails with a message naming the file.
  Status Open(const std::string& path);
  const std::vector<std::string>& header() const { return header_; }
  // The column of a header name, or -1.
  int Column(std::string_view name) const;
  // Reads the next non-empty row into `fields`; false at the end of the file. The views stay valid
  // until the next call.
  bool NextRow(std::vector<std::string_view>& fields);
  // The 1-based line number of the row read last.
  long line() const { return line_; }
  // True when a read failed before the end of the file.
  bool failed() const { return failed_; }
  const std::string& path() const { return path_; }

 private:
  bool NextLine(std::string_view& line);
  bool FillBuffer();

  std::FILE* file_ = nullptr;
  std::string path_;
  std::vector<std::string> header_;
  std::string buffer_;
  std::size_t begin_ = 0;
  std::string unquoted_;  // holds quoted fields with their quotes removed
  long line_ = 0;
  bool failed_ = false;
};

// Splits one line into fields; quoted fields are unquoted into `scratch`.
void SplitCsvLine(std::string_view line, std::vector<std::string_view>& fields, std::string& scratch);

}  // namespace kestrova
