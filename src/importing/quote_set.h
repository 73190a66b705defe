#pragma once
// Every row that the quote files hold, kept once for the whole import: each stock's rows (in a
// temporary file: row_store.h), the index rows of series 1004, the factor of each row whose factor is
// not 1, and per day the rows and the splits read. The readers of quote_files.h fill it; the stages
// after the reading only look.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/data_writer.h"
#include "data/status.h"
#include "importing/quote_rows.h"
#include "importing/row_store.h"

namespace kestrova {

class QuoteSet {
 public:
  // The stocks' rows go to a temporary file made in `scratchFolder`.
  explicit QuoteSet(const std::string& scratchFolder = ScratchFolder());
  // The stocks' rows go to `file`, which another set writes too.
  explicit QuoteSet(std::shared_ptr<ScratchFile> file);

  // Names the file whose rows come next; returns the id its line 0 is given (a row's id is that
  // plus its line number).
  uint32_t StartFile(const std::string& path);
  // The file started last had `lines` lines: the next file's ids follow them.
  void EndFile(long lines) { nextRow_ = fileStarts_.back().first + static_cast<uint32_t>(lines) + 1; }
  // Adds a row of a stock, `factor` being what its adjustment factor multiplies the earlier prices by.
  // False when the temporary file could not be written: WriteFailure() tells why.
  bool Add(int code, const DayQuote& quote, double factor) {
    ++rowsOnDay_[quote.day];
    if (quote.traded()) ++tradedOnDay_[quote.day];
    if (factor != 1) {
      ++splitsOnDay_[quote.day];
      factors_[quote.row] = factor;
    }
    ++rows_;
    return stocks_.Add(code, quote);
  }
  void AddIndex(const DayQuote& quote) { index_.push_back(quote); }
  // A code that cannot be stored (letters, another share class, the market-series range).
  void Skip(std::string_view code) { skipped_.emplace(code); }
  // The volumes that a DayQuote does not hold itself; a reader adds to them.
  std::vector<double>& wideVolumes() { return wideVolumes_; }
  // Takes over the rows of a set made with this one's file() that read the later part of the same
  // file; their ids move up by `rowShift`. False when the temporary file could not be written.
  bool Absorb(QuoteSet& later, uint32_t rowShift);
  // Orders every stock's rows by date; two rows of one code and date are an error.
  Status SortByDate();

  // Once sorted: replaces `rows` with the stock's rows from its `from`th row on, by date, at least as
  // far as the first after `lastDay` (all when none is after it).
  Status ReadRows(int code, QuoteRows& rows, std::size_t from = 0, uint16_t lastDay = kLastRowDay) const {
    return stocks_.Read(code, from, lastDay, rows);
  }
  std::size_t rowCount(int code) const { return stocks_.count(code); }
  // Once sorted: the day of the first row of a stock that has rows.
  uint16_t firstDay(int code) const { return stocks_.firstDay(code); }
  const std::shared_ptr<ScratchFile>& file() const { return file_; }
  Status WriteFailure() const { return file_->WriteFailure(); }
  PriceRecord Bar(const DayQuote& quote) const;
  // What the quote's adjustment factor multiplies the earlier prices by; 1 for none.
  double Factor(const DayQuote& quote) const;
  const QuoteRows& indexRows() const { return index_; }
  std::vector<int> codes() const;
  // Every date with a quote or an index bar, ascending.
  std::vector<int32_t> dates() const;
  const std::set<std::string>& skippedCodes() const { return skipped_; }
  // By day number: the stock rows read, those among them with a trade, and those whose factor is not 1.
  const std::vector<uint32_t>& rowsOnDay() const { return rowsOnDay_; }
  const std::vector<uint32_t>& tradedOnDay() const { return tradedOnDay_; }
  const std::vector<uint32_t>& splitsOnDay() const { return splitsOnDay_; }
  long rows() const { return rows_; }
  // Where a row was read: its file and line.
  std::string Where(uint32_t row) const;

 private:
  std::shared_ptr<ScratchFile> file_;
  RowStore stocks_;
  QuoteRows index_;
  std::vector<double> wideVolumes_;
  std::map<uint32_t, double> factors_;  // by row: the factors that are not 1
  std::vector<uint32_t> rowsOnDay_, tradedOnDay_, splitsOnDay_;
  std::set<std::string> skipped_;
  std::vector<std::pair<uint32_t, std::string>> fileStarts_;  // first row id of each file
  uint32_t nextRow_ = 0;
  long rows_ = 0;
};

}  // namespace kestrova
