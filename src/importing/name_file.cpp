#include "importing/name_file.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "data/cp932.h"
#include "importing/csv_reader.h"
#include "importing/quote_layout.h"
#include "importing/quote_rows.h"
#include "market/dates.h"

namespace kestrova {

namespace {

// The column of the first of two names (version 1, then version 2) that the header holds; -1 of none.
int ColumnOf(const CsvReader& csv, const char* name, const char* shortName) {
  return csv.Column(name) >= 0 ? csv.Column(name) : csv.Column(shortName);
}

// The code a field holds ("0050" is 50); nullopt where it holds none.
std::optional<int> CodeField(const std::vector<std::string_view>& fields, int column) {
  if (column < 0) return std::nullopt;
  std::string_view field = fields[column];
  int value = 0;
  auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

// The market and sector columns of a listing (version 1 or 2 names): the 33-sector of a row, and
// whether it is a fund: ETFs, ETNs, REITs and infrastructure funds are of market 0109 or of sector 9999.
class IssueColumns {
 public:
  explicit IssueColumns(const CsvReader& csv)
      : market_(ColumnOf(csv, "MarketCode", "Mkt")),
        sector_(ColumnOf(csv, "Sector33Code", "S33")),
        sectorName_(ColumnOf(csv, "Sector33CodeName", "S33Nm")) {}
  bool IsFund(const std::vector<std::string_view>& fields) const {
    return CodeField(fields, market_) == kFundMarket || CodeField(fields, sector_) == kFundSector;
  }
  // The row's 33-sector code; kNoSector where it gives none.
  int Sector(const std::vector<std::string_view>& fields) const {
    return CodeField(fields, sector_).value_or(kNoSector);
  }
  int sectorNameColumn() const { return sectorName_; }

 private:
  static constexpr int kFundMarket = 109, kFundSector = 9999;
  int market_, sector_, sectorName_;
};

// The names of one file in its one encoding: UTF-8, or CP932 as older tools write; the first name
// that is not plain ASCII tells which.
class NameDecoder {
 public:
  std::optional<std::string> Decode(std::string_view name) {
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
      return std::string(name);
    }
    if (!utf8_) {
      if (IsValidUtf8(name)) {
        utf8_ = true;
      } else if (DecodeStrictCp932(name)) {
        utf8_ = false;
      } else {
        return std::nullopt;
      }
    }
    if (!*utf8_) return DecodeStrictCp932(name);
    return IsValidUtf8(name) ? std::optional<std::string>(name) : std::nullopt;
  }
  std::string Problem() const {
    if (!utf8_) return "UTF-8 でも CP932 でもありません";
    return *utf8_ ? "UTF-8 ではありません (このファイルの名前は UTF-8 です)"
                  : "CP932 ではありません (このファイルの名前は CP932 です)";
  }

 private:
  // The text of CP932 bytes; nullopt when they hold a byte sequence that is not CP932.
  static std::optional<std::string> DecodeStrictCp932(std::string_view bytes) {
    std::string text = DecodeCp932(bytes);
    if (text.find("\xEF\xBF\xBD") != std::string::npos) return std::nullopt;  // the replacement character
    return text;
  }

  std::optional<bool> utf8_;  // unknown until a name shows it
};

}  // namespace

Status ReadNameFile(const std::string& path, ListingHistory& listing, std::vector<RepeatedCode>* repeated) {
  CsvReader csv;
  if (Status status = csv.Open(path); !status) return status;
  int codeColumn = -1, nameColumn = -1, dateColumn = -1;
  IssueColumns issueColumns(csv);
  auto findColumns = [&] {
    issueColumns = IssueColumns(csv);
    codeColumn = csv.Column("Code");
    nameColumn = ColumnOf(csv, "CoName", "CompanyName");
    dateColumn = csv.Column("Date");
    if (codeColumn >= 0 && nameColumn >= 0) return Status::Ok();
    return Status::Fail(path + " " + std::to_string(csv.line()) +
                        " 行目: 見出しに列がありません: " + (codeColumn < 0 ? "Code" : "CoName / CompanyName"));
  };
  if (Status status = findColumns(); !status) return status;
  NameDecoder decoder;
  // By code: the date of its last row and the line of its first row of that date.
  std::map<int, std::pair<int32_t, long>> seen;
  std::vector<std::string_view> fields;
  while (csv.NextRow(fields)) {
    if (IsHeaderRow(fields, "Code") && (IsHeaderRow(fields, "CoName") || IsHeaderRow(fields, "CompanyName"))) {
      csv.TakeHeader(fields);
      if (Status status = findColumns(); !status) return status;
      continue;
    }
    if (Status status = CheckRowFields(csv, fields); !status) return status;
    std::optional<int> code = ParseStockCode(fields[codeColumn]);
    if (!code) return RowError(csv, codeColumn).Fail("銘柄コードではありません", fields[codeColumn]);
    if (*code == 0) continue;
    int32_t date = ListingHistory::kUndated;
    if (dateColumn >= 0 && !fields[dateColumn].empty()) {
      std::optional<int32_t> parsed = ParseDate(fields[dateColumn]);
      if (!parsed) return RowError(csv, dateColumn).Fail("日付ではありません", fields[dateColumn]);
      date = *parsed;
    }
    std::optional<std::string> name = decoder.Decode(fields[nameColumn]);
    if (!name) return RowError(csv, nameColumn).Fail(decoder.Problem(), fields[nameColumn]);
    ListedIssue issue{std::move(*name), issueColumns.IsFund(fields), issueColumns.Sector(fields)};
    if (int column = issueColumns.sectorNameColumn(); column >= 0 && issue.sector != kNoSector) {
      std::optional<std::string> sectorName = decoder.Decode(fields[column]);
      if (!sectorName) return RowError(csv, column).Fail(decoder.Problem(), fields[column]);
      if (!sectorName->empty()) listing.NameSector(issue.sector, std::move(*sectorName));
    }
    auto [last, first] = seen.try_emplace(*code, date, csv.line());
    if (!first && last->second.first == date && repeated) repeated->push_back({*code, last->second.second, csv.line()});
    if (!first && last->second.first != date) last->second = {date, csv.line()};
    listing.Add(*code, date, std::move(issue));
  }
  if (csv.failed()) return csv.Failure();
  return Status::Ok();
}

}  // namespace kestrova
