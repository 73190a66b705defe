/*
 * Works out from a CSV header where the date, code, prices, volume and adjustment factor sit.
 * FindColumns first refuses a header that names a column twice. It then picks version 2 names when
 * an "O" column exists and version 1 names otherwise, and fails when Date or the chosen open
 * column is missing. Any other missing prices are listed together. Volume, factor and code may be
 * absent and stay -1.
 */
#include "importing/quote_layout.h"

#include <algorithm>
#include <string>

namespace kestrova {

namespace {

struct ColumnNames {
  const char *open, *high, *low, *close, *volume, *factor;
};
constexpr ColumnNames kVersion2 = {"O", "H", "L", "C", "Vo", "AdjFactor"};
constexpr ColumnNames kVersion1 = {"Open", "High", "Low", "Close", "Volume", "AdjustmentFactor"};

// At most this many header names are quoted in an unknown-layout message; any beyond them show as
// an ellipsis.
constexpr std::size_t kNamesShown = 12;
constexpr const char* kAcceptedLayouts =
    "Date,Code,O,H,L,C,Vo,AdjFactor / Date,Code,Open,High,Low,Close,Volume,AdjustmentFactor / "
    "Date,Open,High,Low,Close,Volume";

std::string HeaderLine(const CsvReader& csv) { return csv.path() + " " + std::to_string(csv.line()) + " 行目: "; }

Status CheckNamedOnce(const CsvReader& csv) {
  const std::vector<std::string>& header = csv.header();
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (!header[i].empty() &&
        std::find(header.begin() + static_cast<long>(i) + 1, header.end(), header[i]) != header.end()) {
      return Status::Fail(HeaderLine(csv) + "見出しに同じ列名が 2 回あります: '" + ShownValue(header[i]) + "'");
    }
  }
  return Status::Ok();
}

Status UnknownLayout(const CsvReader& csv) {
  std::string found;
  const std::vector<std::string>& header = csv.header();
  for (std::size_t i = 0; i < std::min(header.size(), kNamesShown); ++i) {
    if (i > 0) found += ",";
    found += ShownValue(header[i]);
  }
  if (header.size() > kNamesShown) found += ",…";
  return Status::Fail(HeaderLine(csv) + "見出しの列が分かりません: '" + found + "' (使える見出し: " + kAcceptedLayouts +
                      ")");
}

}  // namespace

Status FindColumns(const CsvReader& csv, bool needCode, QuoteColumns& columns) {
  if (Status status = CheckNamedOnce(csv); !status) return status;
  // A header with both "O" and "Open" is read as version 2.
  bool version2 = csv.Column(kVersion2.open) >= 0;
  if (csv.Column("Date") < 0 || (!version2 && csv.Column(kVersion1.open) < 0)) return UnknownLayout(csv);
  const ColumnNames& names = version2 ? kVersion2 : kVersion1;
  // Resetting first keeps no column from an earlier header.
  columns = QuoteColumns{};
  columns.date = csv.Column("Date");
  // Set to -1 when no code is needed, even if the header has a Code column.
  columns.code = needCode ? csv.Column("Code") : -1;
  const char* priceNames[4] = {names.open, names.high, names.low, names.close};
  for (int i = 0; i < 4; ++i) columns.prices[i] = csv.Column(priceNames[i]);
  columns.volume = csv.Column(names.volume);
  columns.factor = csv.Column(names.factor);
  std::string missing;
  // For example, a version 1 header without High and Close fails with "High, Close".
  for (int i = 0; i < 4; ++i) {
    if (columns.prices[i] < 0) missing += (missing.empty() ? "" : ", ") + std::string(priceNames[i]);
  }
  if (missing.empty()) return Status::Ok();
  return Status::Fail(HeaderLine(csv) + "見出しに列がありません: " + missing);
}

bool IsHeaderRow(const std::vector<std::string_view>& fields, std::string_view columnName) {
  return std::find(fields.begin(), fields.end(), columnName) != fields.end();
}

}  // namespace kestrova
