#pragma once
// Calendar dates as the programs pass them around, whole numbers yyyymmdd: their conversion to and
// from the standard calendar, the one grammar in which users and quote files write them, and today.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrova {

// The calendar date of a yyyymmdd; not ok() when no such day exists.
inline std::chrono::year_month_day ToCalendarDate(int32_t yyyymmdd) {
  return std::chrono::year_month_day{std::chrono::year{yyyymmdd / 10000},
                                     std::chrono::month{static_cast<unsigned>(yyyymmdd / 100 % 100)},
                                     std::chrono::day{static_cast<unsigned>(yyyymmdd % 100)}};
}

inline std::chrono::sys_days ToSysDays(int32_t yyyymmdd) { return std::chrono::sys_days{ToCalendarDate(yyyymmdd)}; }

inline int32_t ToYyyymmdd(std::chrono::year_month_day date) {
  return int(date.year()) * 10000 + int(unsigned(date.month())) * 100 + int(unsigned(date.day()));
}

inline int32_t ToYyyymmdd(std::chrono::sys_days day) { return ToYyyymmdd(std::chrono::year_month_day{day}); }

// A real calendar date given as yyyymmdd.
bool IsValidDate(int32_t yyyymmdd);

// The date `days` days after `yyyymmdd` (before it when negative).
int32_t AddDays(int32_t yyyymmdd, int days);

// Today's date in Tokyo.
int32_t TodayInTokyo();

// The yyyymmdd of a date written YYYY-MM-DD or YYYYMMDD, a real date from 1970 to 2069 (the years a
// calendar file holds); nullopt for anything else.
std::optional<int32_t> ParseDate(std::string_view text);

}  // namespace kestrova
