/*
 * Reads what an earlier import left in a directory, and writes the marker text back in the same
 * space-separated grammar. ReadOldDirectory parses the marker's lines (index source, funds,
 * factors, unfolded prices, partial days). It then loads each time frame's calendar dates, the
 * stock table's codes, and the names of the stocks and of the funds that have daily price files.
 * ImportMarkerText writes those lines through FundsLine, FactorsLine, UnfoldedLine and
 * PartialDaysLine, so that each token they emit is one the readers consume.
 */
#include "importing/old_directory.h"

#include <sstream>
#include <string_view>

#include "data/bar_series.h"
#include "data/calendar.h"
#include "data/file_io.h"
#include "data/formats.h"
#include "data/import_marker.h"
#include "data/stock_table.h"
#include "data/workspace.h"
#include "importing/directory_switch.h"
#include "market/codes.h"

namespace kestrova {

namespace {

constexpr std::string_view kIndexFromFile = "index=file";
constexpr std::string_view kIndexFromStocks = "index=stocks";
constexpr std::string_view kFundsLine = "funds=";      // the marker's list of the funds' codes
constexpr std::string_view kFactorsLine = "factors=";  // code:yyyymmdd:factor of each factor held
// code:yyyymmdd:open:high:low:close of each day whose stored prices carry a fold; the line is there
// whenever the factors' line is
constexpr std::string_view kUnfoldedLine = "unfolded=";

// The names the directory holds for its stocks, without their padding blanks.
std::map<int, std::string> ReadOldNames(const std::string& dir, const std::vector<int>& stocks) {
  std::map<int, std::string> names;
  NameBook book;
  for (int code : stocks) {
    std::string name;
    // Lookup takes the code as a float; a code whose name is not found is left out of the map.
    if (book.Lookup(dir, static_cast<float>(code), name)) names[code] = WithoutPadding(name);
  }
  return names;
}

// The codes of the marker's list of funds.
std::set<int> ReadFundsLine(const std::string& marker) {
  std::set<int> funds;
  std::istringstream codes = MarkerWords(marker, kFundsLine);
  // Reading stops at the first word that is not an integer.
  for (int code; codes >> code;) funds.insert(code);
  return funds;
}

HeldFactors ReadFactorsLine(const std::string& marker) {
  HeldFactors factors;
  std::istringstream words = MarkerWords(marker, kFactorsLine);
  int code = 0;
  int32_t date = 0;
  char colon = 0, other = 0;
  // Each word is code:date:factor, and both separators are read into chars and dropped:
  // "1301:20240105:0.5" sets factors[1301][20240105] to 0.5. Parsing ends at the first word that
  // does not fit.
  for (double factor = 0; words >> code >> colon >> date >> other >> factor;) factors[code][date] = factor;
  return factors;
}

UnfoldedPrices ReadUnfoldedLine(const std::string& marker) {
  UnfoldedPrices prices;
  std::istringstream words = MarkerWords(marker, kUnfoldedLine);
  int code = 0;
  int32_t date = 0;
  char colon = 0;
  BarPrices bar{};
  // The same walk over six colon-separated fields; a later word with the same code and date
  // overwrites the earlier one.
  while (words >> code >> colon >> date >> colon >> bar[0] >> colon >> bar[1] >> colon >> bar[2] >> colon >> bar[3]) {
    prices[code][date] = bar;
  }
  return prices;
}

std::string FundsLine(const std::set<int>& funds) {
  std::string line(kFundsLine);
  // The set yields the codes in ascending order, each followed by a blank, which is what
  // ReadFundsLine reads back.
  for (int code : funds) line += std::to_string(code) + " ";
  return line + "\n";
}

std::string FactorsLine(const HeldFactors& factors) {
  std::string line(kFactorsLine);
  for (const auto& [code, days] : factors) {
    for (const auto& [date, factor] : days) {
      line += std::to_string(code) + ":" + std::to_string(date) + ":" + FormatShortestDouble(factor) + " ";
    }
  }
  return line + "\n";
}

std::string UnfoldedLine(const UnfoldedPrices& prices) {
  std::string line(kUnfoldedLine);
  for (const auto& [code, days] : prices) {
    for (const auto& [date, bar] : days) {
      line += std::to_string(code) + ":" + std::to_string(date);
      for (float price : bar) line += ":" + FormatShortestFloat(price);
      line += " ";
    }
  }
  return line + "\n";
}

}  // namespace

OldDirectory ReadOldDirectory(const std::string& dir) {
  OldDirectory old;
  old.present = true;
  // A missing marker reads as empty text, so every line parses to nothing and indexFromFile is
  // false.
  std::string marker = ReadWholeFile(dir + kImportMarkerName).value_or("");
  old.indexFromFile = marker.find(kIndexFromFile) != std::string::npos;
  old.funds = ReadFundsLine(marker);
  old.folds.factors = ReadFactorsLine(marker);
  old.folds.prices = ReadUnfoldedLine(marker);
  // pricesRecorded holds whenever the line is present, even with no words, which tells a directory
  // that kept the prices from one written before.
  old.folds.pricesRecorded = marker.find(kUnfoldedLine) != std::string::npos;
  old.partialDays = ParsePartialDays(marker);
  for (std::size_t i = 0; i < kTimeFrames.size(); ++i) {
    Calendar calendar;
    LoadCalendar(dir, kTimeFrames[i], calendar);
    // Slots run from 1 to kSlots; a slot whose raw value is 0 is empty and is skipped.
    for (int slot = 1; slot <= kSlots; ++slot) {
      if (calendar.CalendarRaw[slot] != 0) old.dates[i].push_back(calendar.CalendarDate[slot]);
    }
  }
  StockTableReader table;
  if (table.Open(dir)) {
    while (!table.AtEnd()) {
      float code = table.NextCode();
      // Only codes from kFirstStockCode to kMaxCode enter the stock list.
      if (code >= kFirstStockCode && code <= kMaxCode) old.stocks.push_back(static_cast<int>(code));
    }
  }
  for (int fund : old.funds) {
    // A fund without a readable daily price file is left out of quotedFunds, and so gets no name
    // read.
    if (ReadableFileSize(PriceFilePath(dir, kDaily, fund))) old.quotedFunds.push_back(fund);
  }
  std::vector<int> named = old.stocks;
  named.insert(named.end(), old.quotedFunds.begin(), old.quotedFunds.end());
  old.names = ReadOldNames(dir, named);
  return old;
}

std::string ImportMarkerText(bool indexFromFile, const std::set<int>& funds, const HeldFolds& folds,
                             const std::set<int32_t>& partialDays) {
  // The factors and unfolded lines are written together, and only when some fold is held, so a
  // reader finds both or neither.
  bool held = !folds.factors.empty() || !folds.prices.empty();
  return std::string(indexFromFile ? kIndexFromFile : kIndexFromStocks) + "\n" + FundsLine(funds) +
         (held ? FactorsLine(folds.factors) + UnfoldedLine(folds.prices) : "") + PartialDaysLine(partialDays);
}

}  // namespace kestrova
