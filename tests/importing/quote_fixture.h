#pragma once
// Quote files written by the tests in each accepted form, a small deterministic market to fill
// them, and a whole-directory snapshot to compare directories byte for byte.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/data_writer.h"
#include "support/cli_run.h"

namespace kestrova::testing {

struct QuoteRow {
  int32_t date = 0;  // yyyymmdd
  int code = 0;
  PriceRecord bar;  // zero prices: a day without trading (empty fields); an open of 0 alone is written 0
  double factor = 1;
};

enum class QuoteForm {
  kVersion2,  // Date,Code,O,H,L,C,Vo,AdjFactor; byte-order mark, CR LF, ISO dates, five-digit codes
  kVersion1,  // Date,Code,Open,...,AdjustmentFactor in another column order; LF, yyyymmdd dates
};

// `count` weekdays from `first` on, as yyyymmdd.
std::vector<int32_t> Weekdays(int32_t first, int count);

// Every stock trades every day with prices that wander by cents; the per-stock changes given
// afterwards (splits, no-trade days) are the tests' own.
std::vector<QuoteRow> SampleMarket(const std::vector<int>& codes, const std::vector<int32_t>& dates);

std::string QuotesCsv(const std::vector<QuoteRow>& rows, QuoteForm form);
// A per-stock file as many tools export it: Date,Open,High,Low,Close,Volume, no code, no factor.
std::string PerStockCsv(const std::vector<QuoteRow>& rows, int code);
void WriteText(const std::string& path, const std::string& text);

// The rows of the dates in [from, to].
std::vector<QuoteRow> RowsBetween(const std::vector<QuoteRow>& rows, int32_t from, int32_t to);

// Every file below `dir` by relative path, with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& dir);

// The files of an imported directory that its daily market holds: all but the weekly and monthly
// calendars and price files and the import's marker.
std::map<std::string, std::string> DailyPart(const std::string& dir);

// The relative paths of the files that only one directory holds or that differ in a byte.
std::vector<std::string> DifferentFiles(const std::string& dir, const std::string& other);

// `import DIR --quotes FILE ...` followed by `extra` words.
CliRun Import(const std::string& dir, const std::vector<std::string>& quoteFiles,
              const std::vector<std::string>& extra = {});

}  // namespace kestrova::testing
