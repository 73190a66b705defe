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
#include "demo/trading_calendar.h"
#include "importing/csv_reader.h"

namespace kestrova {

namespace {

constexpr long kProgressEvery = 100000;

struct ColumnNames {
  const char *open, *high, *low, *close, *volume, *factor;
};
constexpr ColumnNames kVersion2 = {"O", "H", "L", "C", "Vo", "AdjFactor"};
constexpr ColumnNames kVersion1 = {"Open", "High", "Low", "Close", "Volume", "AdjustmentFactor"};

// Finds the columns by header name; the prices under version 2 or version 1 names.
Status FindColumns(const CsvReader& csv, bool needCode, QuoteColumns& columns) {
  const ColumnNames& names = csv.Column(kVersion2.open) >= 0 ? kVersion2 : kVersion1;
  columns.date = csv.Column("Date");
  columns.code = needCode ? csv.Column("Code") : -1;
  const char* priceNames[4] = {names.open, names.high, names.low, names.close};
  for (int i = 0; i < 4; ++i) columns.prices[i] = csv.Column(priceNames[i]);
  columns.volume = csv.Column(names.volume);
  columns.factor = csv.Column(names.factor);
  std::vector<const char*> missing;
  if (columns.date < 0) missing.push_back("Date");
  for (int i = 0; i < 4; ++i) {
    if (columns.prices[i] < 0) missing.push_back(priceNames[i]);
  }
  if (missing.empty()) return Status::Ok();
  std::string list;
  for (const char* name : missing) list += std::string(list.empty() ? "" : ", ") + name;
  return Status::Fail(csv.path() + " 1 行目: 見出しに列がありません: " + list);
}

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

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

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
};

Status QuoteSet::ReadQuotes(const std::string& path) {
  CsvReader csv;
  if (Status status = csv.Open(path); !status) return status;
  uint32_t base = StartFile(path);
  Layout layout;
  layout.hasCode = csv.Column("Code") >= 0;
  if (!layout.hasCode) {
    std::string name = std::filesystem::path(path).filename().string();
    if (!(layout.fileCode = ParseFileNameCode(name))) {
      return Status::Fail(path + ": Code 列がなく、ファイル名が銘柄コードではありません (7203.csv, 7203.T.csv, 72030.csv)");
    }
    if (*layout.fileCode == 0) {
      skipped_.insert(name.substr(0, name.find('.')));
      return Status::Ok();
    }
  }
  if (Status status = FindColumns(csv, layout.hasCode, layout.columns); !status) return status;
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
Status QuoteSet::ReadInHalves(const std::string& path, CsvReader& csv, const Layout& layout, uint32_t base,
                              long middle, long& lines) {
  if (!csv.ReadPart(csv.offset(), middle, csv.line())) return Status::Fail(path + ": ファイルを読み込めません");
  QuoteSet latter;
  CsvReader tail;
  Status status = Status::Ok(), latterStatus = Status::Ok();
  helper_ = &latter;
  {
    std::jthread reading([&] { latterStatus = latter.ReadFrom(tail, path, layout, middle, 0); });
    status = ReadRows(csv, layout, base);
  }
  helper_ = nullptr;
  if (!status) return status;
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

Status QuoteSet::ReadFrom(CsvReader& csv, const std::string& path, const Layout& layout, long offset,
                          long lineBefore) {
  if (Status status = csv.Open(path); !status) return status;
  if (!csv.ReadPart(offset, std::numeric_limits<long>::max(), lineBefore)) {
    return Status::Fail(path + ": ファイルを読み込めません");
  }
  return ReadRows(csv, layout, 0);
}

Status QuoteSet::ReadRows(CsvReader& csv, const Layout& layout, uint32_t base) {
  const QuoteColumns& columns = layout.columns;
  std::vector<std::string_view> fields;
  DayReader days;
  while (csv.NextRow(fields)) {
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
  if (csv.failed()) return Status::Fail(csv.path() + ": ファイルを読み込めません");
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
  QuoteColumns columns;
  if (Status status = FindColumns(csv, false, columns); !status) return status;
  columns.factor = -1;
  std::vector<std::string_view> fields;
  DayReader days;
  while (csv.NextRow(fields)) {
    if (Status status = CheckRowFields(csv, fields); !status) return status;
    DayQuote quote;
    double factor = 1;
    if (Status status = ReadDayQuote(csv, columns, fields, base, days, wideVolumes_, quote, factor); !status) {
      return status;
    }
    index_.push_back(quote);
  }
  nextRow_ = base + static_cast<uint32_t>(csv.line()) + 1;
  if (csv.failed()) return Status::Fail(path + ": ファイルを読み込めません");
  return Status::Ok();
}

Status QuoteSet::SortByDate() {
  auto sortRows = [this](QuoteRows& rows) {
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
    return Status::Fail(Where(later.row) + " Date 列: 同じ銘柄と日付の行が " + Where(earlier.row) + " にもあります: '" +
                        std::to_string(later.date()) + "'");
  };
  for (QuoteRows& rows : stocks_) {
    if (Status status = sortRows(rows); !status) return status;
  }
  return sortRows(index_);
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
  std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) return Status::Fail(path + ": ファイルを開けません");
  bool utf8 = IsValidUtf8(*bytes);
  CsvReader csv;
  if (Status status = csv.Open(path); !status) return status;
  int codeColumn = csv.Column("Code");
  int nameColumn = csv.Column("CoName") >= 0 ? csv.Column("CoName") : csv.Column("CompanyName");
  if (codeColumn < 0 || nameColumn < 0) {
    return Status::Fail(path + " 1 行目: 見出しに列がありません: " + (codeColumn < 0 ? "Code" : "CoName / CompanyName"));
  }
  FundColumns fundColumns(csv);
  std::vector<std::string_view> fields;
  while (csv.NextRow(fields)) {
    if (Status status = CheckRowFields(csv, fields); !status) return status;
    std::optional<int> code = ParseStockCode(fields[codeColumn]);
    if (!code) return RowError(csv, codeColumn).Fail("銘柄コードではありません", fields[codeColumn]);
    if (*code == 0) continue;
    if (fundColumns.IsFund(fields)) funds.insert(*code);
    names[*code] = utf8 ? std::string(fields[nameColumn]) : DecodeCp932(fields[nameColumn]);
  }
  if (csv.failed()) return Status::Fail(path + ": ファイルを読み込めません");
  return Status::Ok();
}

}  // namespace kestrova
