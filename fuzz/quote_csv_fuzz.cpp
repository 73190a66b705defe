// Any bytes as a quote file of each kind the import reads: the daily quotes of many stocks (either
// column naming, headers met again), a per-stock file named by its code, and the index file. A file
// read in two halves at once gives exactly what one reader going through it gives: the same
// message, or the same rows of every stock. Every row read holds prices that are not negative with
// the high not below the low, and a row without its open holds the other three.

#include <cstdint>
#include <limits>
#include <string>

#include "fuzz_support.h"
#include "importing/quote_files.h"

namespace kestrova::fuzz {
namespace {

struct Read {
  QuoteSet set;
  Status status = Status::Ok();
};

void ReadQuoteFile(const std::string& path, bool halves, Read& read) {
  QuoteFileReader reader(read.set);
  reader.splitFilesFrom = halves ? 1 : std::numeric_limits<long>::max();
  read.status = reader.ReadQuotes(path);
  if (read.status) read.status = read.set.SortByDate();
}

bool SameRow(const DayQuote& a, const DayQuote& b) {
  return a.open == b.open && a.high == b.high && a.low == b.low && a.close == b.close && a.volume == b.volume &&
         a.adjustPct == b.adjustPct && a.day == b.day && a.row == b.row;
}

void CheckRows(const QuoteRows& rows) {
  for (const DayQuote& quote : rows) {
    Require(quote.open >= 0 && quote.high >= 0 && quote.low >= 0 && quote.close >= 0, "prices are not negative");
    Require(quote.high >= quote.low, "the high is not below the low");
    Require(quote.open != 0 || quote.close == 0 || quote.low > 0, "a row without its open holds its other prices");
  }
}

void CheckHalvesReadAsOne(const std::string& path) {
  Read whole, halves;
  ReadQuoteFile(path, false, whole);
  ReadQuoteFile(path, true, halves);
  Require(whole.status.message() == halves.status.message(), "two halves give the message of one reader");
  if (!whole.status) return;
  Require(whole.set.codes() == halves.set.codes() && whole.set.rows() == halves.set.rows(),
          "two halves hold the stocks of one reader");
  Require(whole.set.skippedCodes() == halves.set.skippedCodes(), "two halves skip the codes of one reader");
  QuoteRows one, two;
  for (int code : whole.set.codes()) {
    Require(whole.set.ReadRows(code, one) && halves.set.ReadRows(code, two), "the rows read are read back");
    Require(one.size() == two.size(), "two halves hold the rows of one reader");
    auto other = two.begin();
    for (const DayQuote& quote : one) Require(SameRow(quote, *other++), "two halves hold the rows of one reader");
    CheckRows(one);
  }
}

void CheckIndex(const std::string& path) {
  QuoteSet set;
  if (QuoteFileReader(set).ReadIndex(path) && set.SortByDate()) CheckRows(set.indexRows());
}

}  // namespace
}  // namespace kestrova::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace kestrova::fuzz;
  const std::string bytes = InputBytes(data, size);
  const std::string quotes = ScratchDir() + "quotes.csv", perStock = ScratchDir() + "7203.T.csv";
  PutFile(quotes, bytes);
  PutFile(perStock, bytes);
  CheckHalvesReadAsOne(quotes);
  CheckHalvesReadAsOne(perStock);
  CheckIndex(quotes);
  return 0;
}
