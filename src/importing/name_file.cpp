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

namespace kestrova {

namespace {

// The market and sector columns of a listing (version 1 or 2 names), where funds are told apart:
// ETFs, ETNs, REITs and infrastructure funds are of market 0109 or of sector 9999.
class FundColumns {
 public:
  explicit FundColumns(const CsvReader& csv)
      : market_(csv.Column("MarketCode") >= 0 ? csv.Column("MarketCode") : csv.Column("Mkt")),
        sector_(csv.Column("Sector33Code") >= 0 ? csv.Column("Sector33Code") : csv.Column("S33")) {}
  bool IsFund(const std::vector<std::string_view>& fields) const {
    return Is(fields, market_, kFundMarket) || Is(fields, sector_, kFundSector);
  }

 private:
  static constexpr int kFundMarket = 109, kFundSector = 9999;
  static bool Is(const std::vector<std::string_view>& fields, int column, int code) {
    if (column < 0) return false;
    std::string_view field = fields[column];
    int value = 0;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    return ec == std::errc() && end == field.data() + field.size() && value == code;
  }
  int market_, sector_;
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

Status ReadNameFile(const std::string& path, std::map<int, std::string>& names, std::set<int>& funds,
                    std::vector<RepeatedCode>* repeated) {
  CsvReader csv;
  if (Status status = csv.Open(path); !status) return status;
  int codeColumn = -1, nameColumn = -1;
  FundColumns fundColumns(csv);
  auto findColumns = [&] {
    fundColumns = FundColumns(csv);
    codeColumn = csv.Column("Code");
    nameColumn = csv.Column("CoName") >= 0 ? csv.Column("CoName") : csv.Column("CompanyName");
    if (codeColumn >= 0 && nameColumn >= 0) return Status::Ok();
    return Status::Fail(path + " " + std::to_string(csv.line()) +
                        " 行目: 見出しに列がありません: " + (codeColumn < 0 ? "Code" : "CoName / CompanyName"));
  };
  if (Status status = findColumns(); !status) return status;
  NameDecoder decoder;
  std::map<int, long> lines;  // by code: the line of its first row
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
    std::optional<std::string> name = decoder.Decode(fields[nameColumn]);
    if (!name) return RowError(csv, nameColumn).Fail(decoder.Problem(), fields[nameColumn]);
    auto [line, first] = lines.emplace(*code, csv.line());
    if (!first && repeated) repeated->push_back({*code, line->second, csv.line()});
    names[*code] = *name;
    if (fundColumns.IsFund(fields)) {
      funds.insert(*code);
    } else {
      funds.erase(*code);
    }
  }
  if (csv.failed()) return csv.Failure();
  return Status::Ok();
}

}  // namespace kestrova
