#pragma once
// The Tokyo market's trading days: weekdays except 31 December to 3 January and the national
// holidays (with substitute and in-between holidays), and their grouping into weeks and months.

#include <cstdint>
#include <vector>

namespace kestrova {

// The exchange's last Saturday session. The calendar below is today's, without Saturdays; quotes of
// earlier Saturdays are trading days all the same.
constexpr int32_t kLastSaturdaySession = 19890128;

bool IsTradingDay(int32_t yyyymmdd);
// The latest trading day on or before `yyyymmdd`.
int32_t TradingDayOnOrBefore(int32_t yyyymmdd);
// The latest trading day before `yyyymmdd`.
int32_t TradingDayBefore(int32_t yyyymmdd);
// Every trading day from `first` to `last`, both included, oldest first.
std::vector<int32_t> TradingDaysBetween(int32_t first, int32_t last);
// The first day of the month `months` months before the month of `yyyymmdd`.
int32_t MonthStartBefore(int32_t yyyymmdd, int months);
// The same key for every day of one bar of the time frame: the day itself, the Monday of its
// week, or its year and month.
int32_t PeriodKey(int32_t yyyymmdd, int16_t timeFrame);
// A date as a calendar file stores it (yymmdd).
float StoredCalendarDate(int32_t yyyymmdd);

}  // namespace kestrova
