#pragma once
// Turning the fields of one quote row into a checked bar: its code, date, prices, volume and factor.
// Every refusal of a row is made here, naming the file, line and column.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/status.h"
#include "importing/csv_reader.h"
#include "importing/quote_layout.h"
#include "market/codes.h"

namespace kestrova {

// A volume of at least this many shares, or not a whole number of them, is held by the set.
constexpr uint32_t kWideVolume = uint32_t{1} << 31;

// One row as held until the directory is written: 28 bytes.
struct DayQuote {
  float open = 0, high = 0, low = 0, close = 0;  // zero on a day without trading; open alone 0 when missing
  uint32_t volume = 0;    // whole shares; or kWideVolume plus the index of a volume held by the set
  int16_t adjustPct = 0;  // the factor as nearly as a percentage states it
  uint16_t day = 0;       // days since 1970-01-01
  uint32_t row = 0;       // where it was read, for messages

  int32_t date() const;  // yyyymmdd
  bool traded() const { return close != 0; }
};
static_assert(sizeof(DayQuote) == 28);

// A problem with one field of one row, as the user reads it.
class RowError {
 public:
  RowError(const CsvReader& csv, int column) : csv_(csv), column_(column) {}
  Status Fail(const std::string& problem, std::string_view value) const {
    std::string where = csv_.path() + " " + std::to_string(csv_.line()) + " 行目";
    if (column_ >= 0) where += " " + csv_.header()[column_] + " 列";
    return Status::Fail(where + ": " + problem + ": '" + ShownValue(value) + "'");
  }

 private:
  const CsvReader& csv_;
  int column_;
};

// A row has as many fields as the header, each of its quotes closed.
Status CheckRowFields(const CsvReader& csv, const std::vector<std::string_view>& fields);

// The day number of a date field. The rows of one day mostly follow each other, so the previous
// valid date's text is kept with its day and is not parsed again.
class DayReader {
 public:
  DayReader();
  std::optional<uint16_t> Day(std::string_view text);
  uint16_t today() const { return today_; }

 private:
  uint16_t today_;  // in Tokyo
  std::string text_;
  uint16_t day_ = 0;
  bool known_ = false;
};

// How rows are read beyond their form.
struct RowRules {
  bool refuseMissingOpen = false;  // a row without its open is refused instead of imported
};

// One row as a checked quote; `factor` is what the row's adjustment factor multiplies the earlier
// prices by (1 for none), which the quote's percentage states as nearly as it can.
Status ReadDayQuote(const CsvReader& csv, const QuoteColumns& columns, const std::vector<std::string_view>& fields,
                    const RowRules& rules, uint32_t base, DayReader& days, std::vector<double>& wideVolumes,
                    DayQuote& quote, double& factor);

// The days since 1970-01-01 of a date from 1970 to 2069.
uint16_t DayNumber(int32_t yyyymmdd);

// The code of a code field: four digits, or five ending in 0; 0 for an exchange code that cannot be
// stored (letters, another share class than the common shares, or below the first stock code);
// nullopt when it is not a code at all.
std::optional<int> ParseStockCode(std::string_view field);

// The code of a per-stock file's name, as ParseStockCode gives it: a code, then optionally a market
// suffix of letters, then ".csv" (7203.csv, 7203.T.csv, 72030.csv); nullopt for any other name.
std::optional<int> ParseFileNameCode(std::string_view name);

}  // namespace kestrova
