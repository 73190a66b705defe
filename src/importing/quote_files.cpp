#include "importing/quote_files.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <thread>
#include <type_traits>

#include "data/cp932.h"
#include "data/file_io.h"
#include "importing/csv_reader.h"
#include "importing/quote_layout.h"
#include "market/codes.h"

namespace kestrova {

namespace {

constexpr long kProgressEvery = 100000;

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

std::vector<std::unique_ptr<RowArena>> OneArena() {
  std::vector<std::unique_ptr<RowArena>> arenas;
  arenas.push_back(std::make_unique<RowArena>());
  return arenas;
}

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
    return *utf8_ ? "UTF-8 ではありません (このファイルの名前は UTF-8 です)" : "CP932 ではありません (このファイルの名前は CP932 です)";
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

QuoteSet::QuoteSet()
    : arenas_(OneArena()),
      stocks_(kMaxCode + 1, QuoteRows(arenas_.front().get())),
      index_(arenas_.front().get()),
      rowsOnDay_(1 << 16),
      splitsOnDay_(1 << 16) {}

PriceRecord QuoteSet::Bar(const DayQuote& quote) const {
  double volume = quote.volume < kWideVolume ? quote.volume : wideVolumes_[quote.volume - kWideVolume];
  return {quote.open, quote.high, quote.low, quote.close, volume, quote.adjustPct};
}

double QuoteSet::Factor(const DayQuote& quote) const {
  if (splitsOnDay_[quote.day] == 0) return 1;
  auto found = factors_.find(quote.row);
  return found == factors_.end() ? 1 : found->second;
}

uint32_t QuoteSet::StartFile(const std::string& path) {
  fileStarts_.emplace_back(nextRow_, path);
  ++progress.files;
  return nextRow_;
}

std::string QuoteSet::Where(uint32_t row) const {
  auto it = std::upper_bound(fileStarts_.begin(), fileStarts_.end(), std::make_pair(row, std::string("\xff")));
  --it;
  return it->second + " " + std::to_string(row - it->first) + " 行目";
}

void QuoteSet::ReportProgress() {
  publishedRows_.store(rows_, std::memory_order_relaxed);
  progress.rows = rows_ + (helper_ ? helper_->publishedRows_.load(std::memory_order_relaxed) : 0);
  if (onProgress) onProgress(progress);
}

// How the rows of one quote file are read: their columns, and the code of a per-stock file.
struct QuoteSet::Layout {
  QuoteColumns columns;
  bool hasCode = false;
  std::optional<int> fileCode;
  int headers = 1;  // the header rows met so far
};

Status QuoteSet::FindLayout(const CsvReader& csv, Layout& layout) {
  layout.hasCode = csv.Column("Code") >= 0;
  if (Status status = FindColumns(csv, layout.hasCode, layout.columns); !status) return status;
  if (layout.hasCode) return Status::Ok();
  if (!(layout.fileCode = ParseFileNameCode(std::filesystem::path(csv.path()).filename().string()))) {
    return Status::Fail(csv.path() + ": Code 列がなく、ファイル名が銘柄コードではありません (7203.csv, 7203.T.csv, 72030.csv)");
  }
  return Status::Ok();
}

Status QuoteSet::ReadQuotes(const std::string& path) {
  CsvReader csv;
  if (Status status = csv.Open(path); !status) return status;
  uint32_t base = StartFile(path);
  Layout layout;
  if (Status status = FindLayout(csv, layout); !status) return status;
  if (layout.fileCode == 0) {
    std::string name = std::filesystem::path(path).filename().string();
    skipped_.insert(name.substr(0, name.find('.')));
    return Status::Ok();
  }
  std::optional<long> middle = MiddleLineStart(path, csv);
  long lines = 0;
  Status status = middle ? ReadInHalves(path, csv, layout, base, *middle, lines) : ReadRows(csv, layout, base);
  if (!status) return status;
  nextRow_ = base + static_cast<uint32_t>(middle ? lines : csv.line()) + 1;
  ReportProgress();
  return Status::Ok();
}

std::optional<long> QuoteSet::MiddleLineStart(const std::string& path, const CsvReader& opened) const {
  std::error_code ec;
  long size = static_cast<long>(std::filesystem::file_size(path, ec));
  if (ec || size < splitFilesFrom) return std::nullopt;
  CsvReader probe;
  if (!probe.Open(path)) return std::nullopt;
  std::optional<long> start = probe.EndOfLineAt(std::max(size / 2, opened.offset()));
  if (!start || *start <= opened.offset() || *start >= size) return std::nullopt;
  return start;
}

// The rows before `middle` are read here while a second set reads the rest on another thread; its
// rows then follow these, so that everything stays in the order of the file.
Status QuoteSet::ReadInHalves(const std::string& path, CsvReader& csv, Layout& layout, uint32_t base,
                              long middle, long& lines) {
  if (!csv.ReadPart(csv.offset(), middle, csv.line())) return Status::Fail(path + ": ファイルを読み込めません");
  QuoteSet latter;
  CsvReader tail;
  Status status = Status::Ok(), latterStatus = Status::Ok();
  Layout latterLayout = layout;
  helper_ = &latter;
  {
    std::jthread reading([&] { latterStatus = latter.ReadFrom(tail, path, latterLayout, middle, 0); });
    status = ReadRows(csv, layout, base);
  }
  helper_ = nullptr;
  if (!status) return status;
  if (layout.headers > 1) {
    // A header met again in the first half may have changed the columns of the second: it is read
    // here again, after the first.
    if (!csv.ReadPart(middle, std::numeric_limits<long>::max(), csv.line())) return csv.Failure();
    status = ReadRows(csv, layout, base);
    lines = csv.line();
    return status;
  }
  if (!latterStatus) {
    // The second half again, its lines numbered after the first half's, for the message.
    QuoteSet again;
    CsvReader numbered;
    return again.ReadFrom(numbered, path, layout, middle, csv.line());
  }
  Absorb(latter, base + static_cast<uint32_t>(csv.line()));
  lines = csv.line() + tail.line();
  return Status::Ok();
}

Status QuoteSet::ReadFrom(CsvReader& csv, const std::string& path, Layout& layout, long offset,
                          long lineBefore) {
  if (Status status = csv.Open(path); !status) return status;
  if (!csv.ReadPart(offset, std::numeric_limits<long>::max(), lineBefore)) {
    return Status::Fail(path + ": ファイルを読み込めません");
  }
  return ReadRows(csv, layout, 0);
}

Status QuoteSet::ReadRows(CsvReader& csv, Layout& layout, uint32_t base) {
  const QuoteColumns& columns = layout.columns;
  std::vector<std::string_view> fields;
  DayReader days;
  while (csv.NextRow(fields)) {
    if (IsHeaderRow(fields, "Date")) {
      csv.TakeHeader(fields);
      if (Status status = FindLayout(csv, layout); !status) return status;
      ++layout.headers;
      continue;
    }
    if (Status status = CheckRowFields(csv, fields); !status) return status;
    std::optional<int> code = layout.fileCode;
    if (layout.hasCode && !(code = ParseStockCode(fields[columns.code]))) {
      return RowError(csv, columns.code).Fail("銘柄コードではありません", fields[columns.code]);
    }
    if (*code == 0) {
      skipped_.insert(std::string(fields[columns.code]));
      continue;
    }
    DayQuote quote;
    double factor = 1;
    if (Status status = ReadDayQuote(csv, columns, fields, base, days, wideVolumes_, quote, factor); !status) {
      return status;
    }
    if (stocks_[*code].empty()) ++progress.stocks;
    stocks_[*code].push_back(quote);
    ++rowsOnDay_[quote.day];
    if (factor != 1) {
      ++splitsOnDay_[quote.day];
      factors_[quote.row] = factor;
    }
    if (++rows_ % kProgressEvery == 0) ReportProgress();
  }
  if (csv.failed()) return csv.Failure();
  return Status::Ok();
}

void QuoteSet::Absorb(QuoteSet& later, uint32_t rowShift) {
  uint32_t wideShift = static_cast<uint32_t>(wideVolumes_.size());
  wideVolumes_.insert(wideVolumes_.end(), later.wideVolumes_.begin(), later.wideVolumes_.end());
  for (int code = 0; code <= kMaxCode; ++code) {
    for (DayQuote& quote : later.stocks_[code]) {
      quote.row += rowShift;
      if (quote.volume >= kWideVolume) quote.volume += wideShift;
    }
    stocks_[code].Splice(later.stocks_[code]);
  }
  for (const auto& [row, factor] : later.factors_) factors_[row + rowShift] = factor;
  for (std::unique_ptr<RowArena>& arena : later.arenas_) arenas_.push_back(std::move(arena));
  for (std::size_t day = 0; day < rowsOnDay_.size(); ++day) {
    rowsOnDay_[day] += later.rowsOnDay_[day];
    splitsOnDay_[day] += later.splitsOnDay_[day];
  }
  skipped_.insert(later.skipped_.begin(), later.skipped_.end());
  rows_ += later.rows_;
  progress.stocks = static_cast<int>(codes().size());
}

Status QuoteSet::ReadIndex(const std::string& path) {
  CsvReader csv;
  if (Status status = csv.Open(path); !status) return status;
  uint32_t base = StartFile(path);
  // An index bar has no factor.
  QuoteColumns columns;
  auto findColumns = [&csv, &columns] {
    Status status = FindColumns(csv, false, columns);
    columns.factor = -1;
    return status;
  };
  if (Status status = findColumns(); !status) return status;
  std::vector<std::string_view> fields;
  DayReader days;
  while (csv.NextRow(fields)) {
    if (IsHeaderRow(fields, "Date")) {
      csv.TakeHeader(fields);
      if (Status status = findColumns(); !status) return status;
      continue;
    }
    if (Status status = CheckRowFields(csv, fields); !status) return status;
    DayQuote quote;
    double factor = 1;
    if (Status status = ReadDayQuote(csv, columns, fields, base, days, wideVolumes_, quote, factor); !status) {
      return status;
    }
    index_.push_back(quote);
  }
  nextRow_ = base + static_cast<uint32_t>(csv.line()) + 1;
  if (csv.failed()) return csv.Failure();
  return Status::Ok();
}

Status QuoteSet::SortByDate() {
  auto sortRows = [this](QuoteRows& rows, const char* twins) {
    auto byDay = [](const DayQuote& a, const DayQuote& b) { return a.day < b.day; };
    if (!std::is_sorted(rows.begin(), rows.end(), byDay)) {
      std::vector<DayQuote> sorted(rows.begin(), rows.end());
      std::stable_sort(sorted.begin(), sorted.end(), byDay);
      std::copy(sorted.begin(), sorted.end(), rows.begin());
    }
    auto twin = std::adjacent_find(rows.begin(), rows.end(),
                                   [](const DayQuote& a, const DayQuote& b) { return a.day == b.day; });
    if (twin == rows.end()) return Status::Ok();
    const DayQuote& next = *std::next(twin);
    const DayQuote& later = twin->row > next.row ? *twin : next;
    const DayQuote& earlier = twin->row > next.row ? next : *twin;
    return Status::Fail(Where(later.row) + " Date 列: " + twins + "の行が " + Where(earlier.row) + " にもあります: '" +
                        std::to_string(later.date()) + "'");
  };
  for (QuoteRows& rows : stocks_) {
    if (Status status = sortRows(rows, "同じ銘柄と日付"); !status) return status;
  }
  return sortRows(index_, "同じ日付");
}

std::vector<int> QuoteSet::codes() const {
  std::vector<int> codes;
  for (int code = 0; code <= kMaxCode; ++code) {
    if (!stocks_[code].empty()) codes.push_back(code);
  }
  return codes;
}

std::vector<int32_t> QuoteSet::dates() const {
  std::vector<bool> indexDays(1 << 16);
  for (const DayQuote& quote : index_) indexDays[quote.day] = true;
  std::vector<int32_t> dates;
  for (std::size_t day = 0; day < indexDays.size(); ++day) {
    if (indexDays[day] || rowsOnDay_[day] > 0) {
      dates.push_back(DayQuote{0, 0, 0, 0, 0, 0, static_cast<uint16_t>(day), 0}.date());
    }
  }
  return dates;
}

Status ReadNameFile(const std::string& path, std::map<int, std::string>& names, std::set<int>& funds) {
  CsvReader csv;
  if (Status status = csv.Open(path); !status) return status;
  int codeColumn = -1, nameColumn = -1;
  FundColumns fundColumns(csv);
  auto findColumns = [&] {
    fundColumns = FundColumns(csv);
    codeColumn = csv.Column("Code");
    nameColumn = csv.Column("CoName") >= 0 ? csv.Column("CoName") : csv.Column("CompanyName");
    if (codeColumn >= 0 && nameColumn >= 0) return Status::Ok();
    return Status::Fail(path + " " + std::to_string(csv.line()) + " 行目: 見出しに列がありません: " +
                        (codeColumn < 0 ? "Code" : "CoName / CompanyName"));
  };
  if (Status status = findColumns(); !status) return status;
  NameDecoder decoder;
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
    if (fundColumns.IsFund(fields)) funds.insert(*code);
    std::optional<std::string> name = decoder.Decode(fields[nameColumn]);
    if (!name) return RowError(csv, nameColumn).Fail(decoder.Problem(), fields[nameColumn]);
    names[*code] = *name;
  }
  if (csv.failed()) return csv.Failure();
  return Status::Ok();
}

}  // namespace kestrova
