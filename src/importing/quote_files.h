#pragma once
// Reading quote files into a set of quotes, row by row: daily quotes of many stocks (version 1 and 2
// column names), per-stock files without a code column, and the index file of series 1004. A large
// file is read in two halves at once. Every problem stops the reading with one line naming the
// file, line and column.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "data/status.h"
#include "importing/csv_reader.h"
#include "importing/quote_rows.h"
#include "importing/quote_set.h"

namespace kestrova {

struct QuoteProgress {
  int files = 0, totalFiles = 0;
  long rows = 0;
  int stocks = 0;
};

class QuoteFileReader {
 public:
  // The rows read are added to `set`.
  explicit QuoteFileReader(QuoteSet& set) : set_(set) {}
  QuoteFileReader(const QuoteFileReader&) = delete;
  QuoteFileReader& operator=(const QuoteFileReader&) = delete;

  // Reads one quote file; its rows are added to those read before.
  Status ReadQuotes(const std::string& path);
  // Reads the daily bars of series 1004.
  Status ReadIndex(const std::string& path);

  std::function<void(const QuoteProgress&)> onProgress;
  QuoteProgress progress;
  // A quote file of at least this many bytes is read in two halves at once, on two threads.
  long splitFilesFrom = 4L << 20;
  RowRules rules;

 private:
  struct Layout;
  // The layout of the header that `csv` holds now; a header met again later replaces it.
  static Status FindLayout(const CsvReader& csv, Layout& layout);
  uint32_t StartFile(const std::string& path);
  std::optional<long> MiddleLineStart(const std::string& path, const CsvReader& opened) const;
  Status ReadInHalves(const std::string& path, CsvReader& csv, Layout& layout, uint32_t base, long middle, long& lines);
  Status ReadFrom(CsvReader& csv, const std::string& path, Layout& layout, long offset, long lineBefore);
  Status ReadRows(CsvReader& csv, Layout& layout, uint32_t base);
  void ReportProgress();

  QuoteSet& set_;
  std::atomic<long> publishedRows_ = 0;      // the set's rows as the progress last saw them, for a reader beside
  const QuoteFileReader* helper_ = nullptr;  // the reader of the second half of the current file
};

}  // namespace kestrova
