#include "importing/quote_rows.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <type_traits>

#include "data/data_writer.h"
#include "data/formats.h"
#include "market/adjustment.h"
#include "market/dates.h"
#include "market/trading_calendar.h"

namespace kestrova {

namespace {

// No price is above this one; a single-precision field holds every price up to it within 32 yen.
constexpr double kPriceLimit = 1e9;
// Factors beyond this one and its inverse would take the stored prices out of a float's range.
constexpr double kLowestFactor = 1e-6;

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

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
  std::optional<float> parsed = ParseNumber<float>(fields[column]);
  if (!parsed) return RowError(csv, column).Fail("数値ではありません", fields[column]);
  if (*parsed < 0) return RowError(csv, column).Fail("負の値です", fields[column]);
  // Text just above the limit can round down to it in single precision.
  if (*parsed >= kPriceLimit && ParseNumber<double>(fields[column]).value_or(0) > kPriceLimit) {
    return RowError(csv, column).Fail("値が大きすぎます", fields[column]);
  }
  value = *parsed;
  return Status::Ok();
}

// The columns of the row with a value other than 0: prices, then the volume.
std::string ColumnsWithValues(const CsvReader& csv, const QuoteColumns& columns, const PriceRecord& bar) {
  const float prices[4] = {bar.open, bar.high, bar.low, bar.close};
  std::string names;
  auto add = [&](int column) { names += (names.empty() ? "" : ", ") + csv.header()[column]; };
  for (int i = 0; i < 4; ++i) {
    if (prices[i] != 0) add(columns.prices[i]);
  }
  if (bar.volume != 0) add(columns.volume);
  return names;
}

// A price of 0, or an empty open, where other columns hold values, naming those columns.
Status RefuseZero(const CsvReader& csv, const QuoteColumns& columns, const std::vector<std::string_view>& fields,
                  int price, const PriceRecord& bar) {
  int column = columns.prices[price];
  std::string written = fields[column].empty() ? "空" : "0";
  return RowError(csv, column)
      .Fail(written + " ですが、ほかに値のある列があります (" + ColumnsWithValues(csv, columns, bar) + ")",
            fields[column]);
}

// A traded bar has all four prices, each of them inside the day's range; a missing open is left 0,
// to be filled once the close before it is known, unless the user refuses such rows.
Status CheckPrices(const CsvReader& csv, const QuoteColumns& columns, const std::vector<std::string_view>& fields,
                   const RowRules& rules, const PriceRecord& bar) {
  const float prices[4] = {bar.open, bar.high, bar.low, bar.close};
  bool missingOpen = bar.open == 0 && bar.high != 0 && bar.low != 0 && bar.close != 0 && !rules.refuseMissingOpen;
  for (int i = missingOpen ? 1 : 0; i < 4; ++i) {
    if (prices[i] == 0) return RefuseZero(csv, columns, fields, i, bar);
  }
  if (bar.high < bar.low)
    return RowError(csv, columns.prices[1]).Fail("高値が安値より低いです", fields[columns.prices[1]]);
  for (int i : {0, 3}) {
    if (prices[i] != 0 && (prices[i] < bar.low || prices[i] > bar.high)) {
      return RowError(csv, columns.prices[i]).Fail("安値から高値の間にありません", fields[columns.prices[i]]);
    }
  }
  return Status::Ok();
}

// The multiplier of the earlier prices that a row states; 1 when it states none.
Status ReadFactor(const CsvReader& csv, int column, const std::vector<std::string_view>& fields, double& factor) {
  factor = 1;
  // A factor of 1, as on nearly every row, changes nothing.
  if (column < 0 || fields[column].empty() || fields[column] == "1" || fields[column] == "1.0") return Status::Ok();
  std::string_view text = fields[column];
  std::optional<double> parsed = ParseNumber<double>(text);
  if (!parsed) return RowError(csv, column).Fail("数値ではありません", text);
  if (!(*parsed >= kLowestFactor && *parsed <= 1 / kLowestFactor))
    return RowError(csv, column).Fail("調整係数が範囲外です", text);
  factor = *parsed;
  return Status::Ok();
}

// The four prices, volume and factor of a row. All prices empty, or all 0 with no volume, is a
// day without trading; an empty open beside the other prices is a missing open, as a 0 is.
Status ReadBar(const CsvReader& csv, const QuoteColumns& columns, const std::vector<std::string_view>& fields,
               const RowRules& rules, PriceRecord& bar, double& factor) {
  bar = PriceRecord{};
  bool noPrices = std::all_of(std::begin(columns.prices), std::end(columns.prices),
                              [&](int column) { return fields[column].empty(); });
  if (!noPrices) {
    float* targets[4] = {&bar.open, &bar.high, &bar.low, &bar.close};
    for (int i = fields[columns.prices[0]].empty() ? 1 : 0; i < 4; ++i) {
      if (Status status = ReadPrice(csv, fields, columns.prices[i], *targets[i]); !status) return status;
    }
  }
  if (columns.volume >= 0 && !fields[columns.volume].empty()) {
    std::optional<double> volume = ParseNumber<double>(fields[columns.volume]);
    if (!volume) return RowError(csv, columns.volume).Fail("数値ではありません", fields[columns.volume]);
    if (*volume < 0) return RowError(csv, columns.volume).Fail("負の値です", fields[columns.volume]);
    bar.volume = *volume;
  }
  bool allZero = bar.open == 0 && bar.high == 0 && bar.low == 0 && bar.close == 0;
  if (!noPrices && !(allZero && bar.volume == 0)) {
    if (Status status = CheckPrices(csv, columns, fields, rules, bar); !status) return status;
  }
  if (Status status = ReadFactor(csv, columns.factor, fields, factor); !status) return status;
  // The bar where the factor is not 1 carries the change in the number of shares as a percentage.
  bar.adjustPct = factor == 1 ? 0 : NearestAdjustPct(factor);
  return Status::Ok();
}

// No session was held on a Sunday, nor on a Saturday after the last Saturday session.
Status CheckWeekday(const CsvReader& csv, const QuoteColumns& columns, const std::vector<std::string_view>& fields,
                    uint16_t day) {
  static const uint16_t lastSaturday = DayNumber(kLastSaturdaySession);
  // Day 0, 1 January 1970, was a Thursday: 5 is a Saturday, 6 a Sunday.
  int weekday = (day + 3) % 7;
  if (weekday == 6) return RowError(csv, columns.date).Fail("日曜日の日付です", fields[columns.date]);
  if (weekday == 5 && day > lastSaturday) {
    return RowError(csv, columns.date)
        .Fail("土曜日の日付です (土曜日の立会いは " + FormatDateSlashes(kLastSaturdaySession) + " まで)",
              fields[columns.date]);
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

}  // namespace

Status CheckRowFields(const CsvReader& csv, const std::vector<std::string_view>& fields) {
  int unclosed = csv.unclosedField();
  if (unclosed >= 0) {
    int column = unclosed < static_cast<int>(csv.header().size()) ? unclosed : -1;
    return RowError(csv, column).Fail("引用符が閉じていません", fields[unclosed]);
  }
  if (fields.size() == csv.header().size()) return Status::Ok();
  return RowError(csv, -1).Fail("列の数が見出しの " + std::to_string(csv.header().size()) + " 列と違います",
                                std::to_string(fields.size()) + " 列");
}

DayReader::DayReader() : today_(DayNumber(TodayInTokyo())) {}

std::optional<uint16_t> DayReader::Day(std::string_view text) {
  if (!known_ || text != text_) {
    std::optional<int32_t> date = ParseDate(text);
    if (!date) return std::nullopt;
    text_.assign(text);
    day_ = DayNumber(*date);
    known_ = true;
  }
  return day_;
}

Status ReadDayQuote(const CsvReader& csv, const QuoteColumns& columns, const std::vector<std::string_view>& fields,
                    const RowRules& rules, uint32_t base, DayReader& days, std::vector<double>& wideVolumes,
                    DayQuote& quote, double& factor) {
  std::optional<uint16_t> day = days.Day(fields[columns.date]);
  if (!day) return RowError(csv, columns.date).Fail("日付ではありません", fields[columns.date]);
  if (Status status = CheckWeekday(csv, columns, fields, *day); !status) return status;
  if (*day > days.today()) return RowError(csv, columns.date).Fail("今日より後の日付です", fields[columns.date]);
  quote.day = *day;
  quote.row = base + static_cast<uint32_t>(csv.line());
  PriceRecord bar;
  if (Status status = ReadBar(csv, columns, fields, rules, bar, factor); !status) return status;
  quote.open = bar.open, quote.high = bar.high, quote.low = bar.low, quote.close = bar.close;
  quote.volume = PackVolume(bar.volume, wideVolumes);
  quote.adjustPct = bar.adjustPct;
  return Status::Ok();
}

uint16_t DayNumber(int32_t yyyymmdd) { return static_cast<uint16_t>(ToSysDays(yyyymmdd).time_since_epoch().count()); }

int32_t DayQuote::date() const { return ToYyyymmdd(std::chrono::sys_days{std::chrono::days{day}}); }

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

std::optional<int> ParseFileNameCode(std::string_view name) {
  constexpr std::string_view kExtension = ".csv";
  constexpr std::size_t kLongestSuffix = 4;
  if (name.size() <= kExtension.size()) return std::nullopt;
  std::string extension(name.substr(name.size() - kExtension.size()));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  if (extension != kExtension) return std::nullopt;
  std::string_view stem = name.substr(0, name.size() - kExtension.size());
  std::size_t dot = stem.find('.');
  if (dot != std::string_view::npos) {
    std::string_view suffix = stem.substr(dot + 1);
    if (suffix.empty() || suffix.size() > kLongestSuffix || !std::all_of(suffix.begin(), suffix.end(), IsAsciiLetter)) {
      return std::nullopt;
    }
  }
  return ParseStockCode(stem.substr(0, dot));
}

}  // namespace kestrova
