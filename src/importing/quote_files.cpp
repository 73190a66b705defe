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
#include "importing/quote_layout.h"

namespace kestrova {

namespace {

constexpr long kProgressEvery = 100000;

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

Status CheckFieldCount(const CsvReader& csv, const std::vector<std::string_view>& fields) {
  if (fields.size() == csv.header().size()) return Status::Ok();
  return RowError(csv, -1).Fail("列の数が見出しの " + std::to_string(csv.header().size()) + " 列と違います",
                                std::to_string(fields.size()) + " 列");
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The value of a run of decimal digits; nullopt when it holds anything else.
std::optional<int32_t> DigitsValue(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<int32_t> ParseDate(std::string_view text) {
  std::optional<int32_t> date;
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    std::optional<int32_t> year = DigitsValue(text.substr(0, 4)), month = DigitsValue(text.substr(5, 2)),
                           day = DigitsValue(text.substr(8, 2));
    if (year && month && day) date = *year * 10000 + *month * 100 + *day;
  } else if (text.size() == 8) {
    date = DigitsValue(text);
  }
  // Calendar files store yymmdd, which holds 1970 to 2069.
  if (!date || !IsValidDate(*date) || *date < 19700101 || *date > 20691231) return std::nullopt;
  return date;
}

// The day number of a date field. The rows of one day mostly follow each other, so the previous
// valid date's text is kept with its day and is not parsed again.
class DayReader {
 public:
  std::optional<uint16_t> Day(std::string_view text) {
    if (!known_ || text != text_) {
      std::optional<int32_t> date = ParseDate(text);
      if (!date) return std::nullopt;
      text_.assign(text);
      day_ = DayNumber(*date);
      known_ = true;
    }
    return day_;
  }

 private:
  std::string text_;
  uint16_t day_ = 0;
  bool known_ = false;
};

// Plain decimals ("1234", "1234.5"), as nearly every quote is written: their digits and the power
// of ten are both exact in T, so one division gives the correctly rounded value, the same value as
// from_chars. nullopt for any other text.
template <typename T>
std::optional<T> ParsePlainDecimal(std::string_view text) {
  constexpr bool kFloat = std::is_same_v<T, float>;
  constexpr uint64_t kExactDigits = kFloat ? uint64_t{1} << 24 : uint64_t{1} << 53;
  constexpr int kExactPowers = kFloat ? 10 : 22;
  if (text.empty() || text.size() > 18) return std::nullopt;
  uint64_t digits = 0;
  int decimals = -1;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits = digits * 10 + static_cast<uint64_t>(c - '0');
      if (decimals >= 0) ++decimals;
    } else if (c != '.' || decimals >= 0) {
      return std::nullopt;
    } else {
      decimals = 0;
    }
  }
  if (digits > kExactDigits || decimals > kExactPowers || text == ".") return std::nullopt;
  T power = 1;
  for (int i = 0; i < decimals; ++i) power *= 10;
  return static_cast<T>(digits) / power;
}

template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
  if (std::optional<T> plain = ParsePlainDecimal<T>(text)) return plain;
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

Status ReadPrice(const CsvReader& csv, const std::vector<std::string_view>& fields, int column, float& value) {
  if (column < 0) return Status::Ok();
  std::optional<float> parsed = ParseNumber<float>(fields[column]);
  if (!parsed) return RowError(csv, column).Fail("数値ではありません", fields[column]);
  if (*parsed < 0) return RowError(csv, column).Fail("負の値です", fields[column]);
  value = *parsed;
  return Status::Ok();
}

// The four prices, volume and factor of a row; all prices empty is a day without trading.
Status ReadBar(const CsvReader& csv, const QuoteColumns& columns, const std::vector<std::string_view>& fields,
               PriceRecord& bar) {
  bar = PriceRecord{};
  bool noTrade = std::all_of(std::begin(columns.prices), std::end(columns.prices),
                             [&](int column) { return fields[column].empty(); });
  if (!noTrade) {
    float* targets[4] = {&bar.open, &bar.high, &bar.low, &bar.close};
    for (int i = 0; i < 4; ++i) {
      if (Status status = ReadPrice(csv, fields, columns.prices[i], *targets[i]); !status) return status;
    }
    if (bar.high < bar.low) return RowError(csv, columns.prices[1]).Fail("高値が安値より低いです", fields[columns.prices[1]]);
  }
  if (columns.volume >= 0 && !fields[columns.volume].empty()) {
    std::optional<double> volume = ParseNumber<double>(fields[columns.volume]);
    if (!volume) return RowError(csv, columns.volume).Fail("数値ではありません", fields[columns.volume]);
    if (*volume < 0) return RowError(csv, columns.volume).Fail("負の値です", fields[columns.volume]);
    bar.volume = *volume;
  }
  // A factor of 1, as on nearly every row, changes nothing.
  if (columns.factor >= 0 && !fields[columns.factor].empty() && fields[columns.factor] != "1" &&
      fields[columns.factor] != "1.0") {
    std::string_view text = fields[columns.factor];
    std::optional<double> factor = ParseNumber<double>(text);
    if (!factor) return RowError(csv, columns.factor).Fail("数値ではありません", text);
    // The bar where the factor is not 1 carries the change in the number of shares as a percentage.
    double pct = *factor > 0 ? std::round((1 / *factor - 1) * 100) : 0;
    if (*factor <= 0 || pct > std::numeric_limits<int16_t>::max()) {
      return RowError(csv, columns.factor).Fail("調整係数が範囲外です", text);
    }
    bar.adjustPct = static_cast<int16_t>(pct);
  }
  return Status::Ok();
}

// The volume as a DayQuote holds it; a volume that is not a small whole number is added to `wide`.
uint32_t PackVolume(double volume, std::vector<double>& wide) {
  if (volume < kWideVolume && volume == std::floor(volume) && !std::signbit(volume)) {
    return static_cast<uint32_t>(volume);
  }
  wide.push_back(volume);
  return kWideVolume + static_cast<uint32_t>(wide.size() - 1);
}

Status ReadDayQuote(const CsvReader& csv, const QuoteColumns& columns, const std::vector<std::string_view>& fields,
                    uint32_t base, DayReader& days, std::vector<double>& wideVolumes, DayQuote& quote) {
  std::optional<uint16_t> day = days.Day(fields[columns.date]);
  if (!day) return RowError(csv, columns.date).Fail("日付ではありません", fields[columns.date]);
  quote.day = *day;
  quote.row = base + static_cast<uint32_t>(csv.line());
  PriceRecord bar;
  if (Status status = ReadBar(csv, columns, fields, bar); !status) return status;
  quote.open = bar.open, quote.high = bar.high, quote.low = bar.low, quote.close = bar.close;
  quote.volume = PackVolume(bar.volume, wideVolumes);
  quote.adjustPct = bar.adjustPct;
  return Status::Ok();
}

// The code of a per-stock file: the leading four digits of its name (7203.csv, 7203.T.csv).
std::optional<int> CodeFromFileName(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  if (name.size() < 4 || !AllDigits(std::string_view(name).substr(0, 4))) return std::nullopt;
  if (name.size() > 4 && name[4] >= '0' && name[4] <= '9') return std::nullopt;
  return std::stoi(name.substr(0, 4));
}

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

uint16_t DayNumber(int32_t yyyymmdd) {
  using namespace std::chrono;
  sys_days day = year_month_day{year{yyyymmdd / 10000}, month{static_cast<unsigned>(yyyymmdd / 100 % 100)},
                                std::chrono::day{static_cast<unsigned>(yyyymmdd % 100)}};
  return static_cast<uint16_t>(day.time_since_epoch().count());
}

int32_t DayQuote::date() const {
  using namespace std::chrono;
  year_month_day ymd{sys_days{days{day}}};
  return static_cast<int32_t>(int(ymd.year()) * 10000 + unsigned(ymd.month()) * 100 + unsigned(ymd.day()));
}

std::optional<int> ParseStockCode(std::string_view field) {
  if (field.size() != 4 && field.size() != 5) return std::nullopt;
  int code = 0;
  bool letters = false;
  for (char c : field.substr(0, 4)) {
    if (c >= '0' && c <= '9') {
      code = code * 10 + (c - '0');
    } else if (IsAsciiLetter(c)) {
      letters = true;
    } else {
      return std::nullopt;
    }
  }
  // A fifth character tells share classes apart: 0 marks the common shares.
  if (field.size() == 5) {
    char share = field[4];
    if (!IsAsciiLetter(share) && (share < '0' || share > '9')) return std::nullopt;
    if (share != '0') return 0;
  }
  return letters || code < kFirstStockCode ? 0 : code;
}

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
  if (!layout.hasCode && !(layout.fileCode = CodeFromFileName(csv.path()))) {
    return Status::Fail(csv.path() + ": Code 列がなく、ファイル名から銘柄コードが分かりません");
  }
  return Status::Ok();
}

Status QuoteSet::ReadQuotes(const std::string& path) {
  CsvReader csv;
  if (Status status = csv.Open(path); !status) return status;
  uint32_t base = StartFile(path);
  Layout layout;
  if (Status status = FindLayout(csv, layout); !status) return status;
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
    if (Status status = CheckFieldCount(csv, fields); !status) return status;
    std::optional<int> code = layout.fileCode;
    if (layout.hasCode && !(code = ParseStockCode(fields[columns.code]))) {
      return RowError(csv, columns.code).Fail("銘柄コードではありません", fields[columns.code]);
    }
    if (*code == 0) {
      skipped_.insert(std::string(fields[columns.code]));
      continue;
    }
    DayQuote quote;
    if (Status status = ReadDayQuote(csv, columns, fields, base, days, wideVolumes_, quote); !status) return status;
    if (stocks_[*code].empty()) ++progress.stocks;
    stocks_[*code].push_back(quote);
    ++rowsOnDay_[quote.day];
    if (quote.adjustPct != 0) ++splitsOnDay_[quote.day];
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
    if (Status status = CheckFieldCount(csv, fields); !status) return status;
    DayQuote quote;
    if (Status status = ReadDayQuote(csv, columns, fields, base, days, wideVolumes_, quote); !status) return status;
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

Status ReadNameFile(const std::string& path, std::map<int, std::string>& names) {
  CsvReader csv;
  if (Status status = csv.Open(path); !status) return status;
  int codeColumn = -1, nameColumn = -1;
  auto findColumns = [&] {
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
    if (Status status = CheckFieldCount(csv, fields); !status) return status;
    std::optional<int> code = ParseStockCode(fields[codeColumn]);
    if (!code) return RowError(csv, codeColumn).Fail("銘柄コードではありません", fields[codeColumn]);
    if (*code == 0) continue;
    std::optional<std::string> name = decoder.Decode(fields[nameColumn]);
    if (!name) return RowError(csv, nameColumn).Fail(decoder.Problem(), fields[nameColumn]);
    names[*code] = *name;
  }
  if (csv.failed()) return csv.Failure();
  return Status::Ok();
}

}  // namespace kestrova
