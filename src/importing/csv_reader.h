#pragma once
// Streams a CSV file line by line and splits each line into fields: one header row, CR LF or LF
// line ends, a UTF-8 byte-order mark before the header dropped, fields optionally in double quotes
// (a doubled quote inside stands for one quote). What is not such a file is refused with the file
// and line named: UTF-16, compressed or binary bytes, another separator than the comma, line ends
// of a lone CR, and a line longer than 64 KB (so one line never holds more memory than that).

#include <cstdio>
#include <limits>
#include <optional>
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
  // Takes a row met later in the file as the header from here on.
  void TakeHeader(const std::vector<std::string_view>& fields);
  // The column of a header name, or -1.
  int Column(std::string_view name) const;
  // Goes on reading at `from`, which starts a line, numbering that line `lineBefore` + 1, and reads
  // nothing from `to` on: a large file is read in parts this way. False when the file cannot be
  // read there.
  bool ReadPart(long from, long to, long lineBefore);
  // The offset in the file of the first byte not yet read as a line.
  long offset() const { return position_ - static_cast<long>(buffer_.size() - begin_); }
  // The offset just past the line that holds the byte at `from` (the file's size for its last
  // line); nullopt when nothing can be read there.
  std::optional<long> EndOfLineAt(long from);
  // Reads the next non-empty row into `fields`; false at the end of the file. The views stay valid
  // until the next call.
  bool NextRow(std::vector<std::string_view>& fields);
  // The field of the row read last whose opening quote is not closed on its line, or -1.
  int unclosedField() const { return unclosed_; }
  // The 1-based line number of the row read last.
  long line() const { return line_; }
  // True when a read failed before the end of the file, or a line was refused.
  bool failed() const { return failed_; }
  // Why the reading stopped early, naming the file (and the line of a refused line).
  Status Failure() const;
  const std::string& path() const { return path_; }

 private:
  bool NextLine(std::string_view& line);
  bool FillBuffer();
  bool Refuse(std::string problem);

  std::FILE* file_ = nullptr;
  std::string path_;
  std::vector<std::string> header_;
  std::string buffer_;
  std::size_t begin_ = 0;
  long position_ = 0;  // the offset in the file just past the buffer
  long size_ = -1;     // of a regular file when it was opened
  long stopAt_ = std::numeric_limits<long>::max();
  std::string unquoted_;  // holds quoted fields with their quotes removed
  long line_ = 0;
  int unclosed_ = -1;
  bool failed_ = false;
  std::string error_;  // the message of a refused line
};

// The longest line read, in bytes, without its line end.
constexpr std::size_t kMaxCsvLineBytes = 64 * 1024;

// At most `count` characters of a value for a message, with "…" when it was cut.
std::string ShownValue(std::string_view value, std::size_t count = 40);

}  // namespace kestrova
