/*
 * Converts yyyymmdd integers through std::chrono and parses the two written shapes of a date,
 * range-checked.
 */
#include "market/dates.h"

namespace kestrova {

namespace {

// Calendar files store yymmdd, which holds 1970 to 2069.
constexpr int32_t kEarliestDate = 19700101, kLatestDate = 20691231;

// The value of a run of decimal digits; nullopt when it holds anything else.
std::optional<int32_t> DigitsValue(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Inputs are at most 8 digits long, so the value fits in int32.
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

// Zero and negative values are refused before conversion, so they never reach a year-0 or negative
// year.
bool IsValidDate(int32_t yyyymmdd) { return yyyymmdd > 0 && ToCalendarDate(yyyymmdd).ok(); }

int32_t AddDays(int32_t yyyymmdd, int days) { return ToYyyymmdd(ToSysDays(yyyymmdd) + std::chrono::days{days}); }

int32_t TodayInTokyo() {
  // Tokyo is UTC+9 all year, so shifting the UTC clock nine hours and flooring to days gives the
  // Tokyo date.
  auto tokyo = std::chrono::system_clock::now() + std::chrono::hours{9};
  return ToYyyymmdd(std::chrono::floor<std::chrono::days>(tokyo));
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
  // Shape alone is not enough: a month of 13 or a 30th of February fails IsValidDate.
  if (!date || !IsValidDate(*date) || *date < kEarliestDate || *date > kLatestDate) return std::nullopt;
  return date;
}

}  // namespace kestrova
