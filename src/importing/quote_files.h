#pragma once
// Reading the quote files into memory, row by row: daily quotes of many stocks (version 1 and 2
// column names), per-stock files without a code column, the index file of series 1004 and the
// company names. Every problem stops the reading with one line naming the file, line and column.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/data_writer.h"
#include "data/status.h"
#include "importing/csv_reader.h"
#include "importing/quote_rows.h"
#include "importing/row_arena.h"

namespace kestrova {

using QuoteRows = ChunkedRows<DayQuote>;

struct QuoteProgress {
  int files = 0, totalFiles = 0;
  long rows = 0;
  int stocks = 0;
};

class QuoteSet {
 public:
  QuoteSet();
  // Reads one quote file; its rows are added to those read before.
  Status ReadQuotes(const std::string& path);
  // Reads the daily bars of series 1004.
  Status ReadIndex(const std::string& path);
  // Orders every stock's rows by date; two rows of one code and date are an error.
  Status SortByDate();

  const QuoteRows& rowsOf(int code) const { return stocks_[code]; }
  PriceRecord Bar(const DayQuote& quote) const;
  // What the quote's adjustment factor multiplies the earlier prices by; 1 for none.
  double Factor(const DayQuote& quote) const;
  const QuoteRows& indexRows() const { return index_; }
  std::vector<int> codes() const;
  // Every date with a quote or an index bar, ascending.
  std::vector<int32_t> dates() const;
  const std::set<std::string>& skippedCodes() const { return skipped_; }
  // By day number: the stock rows read, and those among them whose factor is not 1.
  const std::vector<uint32_t>& rowsOnDay() const { return rowsOnDay_; }
  const std::vector<uint32_t>& splitsOnDay() const { return splitsOnDay_; }
  long rows() const { return rows_; }
  // Where a row was read: its file and line.
  std::string Where(uint32_t row) const;

  std::function<void(const QuoteProgress&)> onProgress;
  QuoteProgress progress;
  // A quote file of at least this many bytes is read in two halves at once, on two threads.
  long splitFilesFrom = 4L << 20;

 private:
  struct Layout;
  // The layout of the header that `csv` holds now; a header met again later replaces it.
  static Status FindLayout(const CsvReader& csv, Layout& layout);
  std::optional<long> MiddleLineStart(const std::string& path, const CsvReader& opened) const;
  Status ReadInHalves(const std::string& path, CsvReader& csv, Layout& layout, uint32_t base, long middle,
                      long& lines);
  Status ReadFrom(CsvReader& csv, const std::string& path, Layout& layout, long offset, long lineBefore);
  Status ReadRows(CsvReader& csv, Layout& layout, uint32_t base);
  // Takes over the rows of a set that read the later part of the same file.
  void Absorb(QuoteSet& later, uint32_t rowShift);
  uint32_t StartFile(const std::string& path);
  void ReportProgress();

  std::vector<std::unique_ptr<RowArena>> arenas_;  // hold every row: this set's, then those absorbed
  std::vector<QuoteRows> stocks_;
  QuoteRows index_;
  std::vector<double> wideVolumes_;
  std::map<uint32_t, double> factors_;  // by row: the factors that are not 1
  std::vector<uint32_t> rowsOnDay_, splitsOnDay_;
  std::set<std::string> skipped_;
  std::vector<std::pair<uint32_t, std::string>> fileStarts_;  // first row id of each file
  uint32_t nextRow_ = 0;
  long rows_ = 0;
  std::atomic<long> publishedRows_ = 0;  // rows_ as the progress last saw it, for a reader beside
  const QuoteSet* helper_ = nullptr;     // the set that reads the second half of the current file
};

// Company names by code (UTF-8), from a CSV with Code and CoName or CompanyName, in UTF-8 or CP932;
// and the funds among them, where the listing gives the market or sector code.
Status ReadNameFile(const std::string& path, std::map<int, std::string>& names, std::set<int>& funds);

}  // namespace kestrova
