/*
 * Decides whether a date is an exchange trading day by checking, in turn, weekends, the 31
 * December to 3 January closure, national holidays, substitute holidays and days between two
 * holidays, each rule keyed to the years in which it applies. The public functions take yyyymmdd
 * integers, convert them to sys_days and step one day at a time, forward or back, through these
 * checks. The substitute and in-between checks themselves call IsNationalHoliday on neighbouring
 * days. The remaining helpers map dates to bar periods and to the six-digit float form a calendar
 * file stores.
 */
#include "market/trading_calendar.h"

#include <chrono>
#include <cmath>

#include "data/workspace.h"
#include "market/dates.h"

namespace kestrova {

namespace {

using std::chrono::days;
using std::chrono::Monday;
using std::chrono::Sunday;
using std::chrono::sys_days;
using std::chrono::year_month_day;
using std::chrono::year_month_weekday;

// Monday[n] names the n-th Monday of the month, and the round trip through sys_days yields its day
// of the month; for example, January 2024 opens on a Monday, so the 2nd Monday is the 8th.
unsigned NthMonday(int year, unsigned month, unsigned n) {
  year_month_weekday date{std::chrono::year{year}, std::chrono::month{month}, Monday[n]};
  return unsigned(year_month_day{sys_days{date}}.day());
}

// The equinox days of the national almanac's approximation (valid 1900-2099).
unsigned EquinoxDay(int year, double base1980, double base1900) {
  double base = year >= 1980 ? base1980 : base1900;
  int leapShift = year >= 1980 ? (year - 1980) / 4 : (year - 1983) / 4;
  // Example with the March bases for 2024: 20.8431 + 0.242194 * 44 = 31.4996, minus leapShift 44 /
  // 4 = 11, gives 20.4996, which floors to 20 March. Before 1980 both terms are negative, and the
  // integer division truncates toward zero.
  return unsigned(std::floor(base + 0.242194 * (year - 1980) - leapShift));
}

// Holidays that move to fixed dates in 2019-2021 (the enthronement and the Tokyo Games).
bool IsOneOffHoliday(int32_t yyyymmdd) {
  for (int32_t date : {20190501, 20191022, 20200723, 20200724, 20200810, 20210722, 20210723, 20210809}) {
    if (yyyymmdd == date) return true;
  }
  return false;
}

// In these years the July, August and October rules are switched off, and the moved dates come
// only from IsOneOffHoliday.
bool IsMovedYear(int year) { return year == 2020 || year == 2021; }

bool IsSummerHoliday(int year, unsigned month, unsigned day) {
  if (IsMovedYear(year)) return false;
  // From 2003 July uses the third Monday (2024: July 15). From 1996 to 2002 it uses the 20th, and
  // before 1996 July has no holiday.
  if (month == 7) return year >= 2003 ? day == NthMonday(year, 7, 3) : year >= 1996 && day == 20;
  return month == 8 && year >= 2016 && day == 11;
}

bool IsAutumnHoliday(int year, unsigned month, unsigned day) {
  if (month == 9) {
    bool agedDay = year >= 2003 ? day == NthMonday(year, 9, 3) : day == 15;
    // The autumn equinox is checked on top of the September Monday (or the 15th), so both can be
    // holidays in one month.
    return agedDay || day == EquinoxDay(year, 23.2488, 23.2588);
  }
  if (month == 10 && !IsMovedYear(year)) return year >= 2000 ? day == NthMonday(year, 10, 2) : day == 10;
  return month == 11 && (day == 3 || day == 23);
}

bool IsNationalHoliday(year_month_day date) {
  int year = int(date.year());
  unsigned month = unsigned(date.month()), day = unsigned(date.day());
  // The fixed dates are tested before the month rules, so they hold even in months whose usual
  // rules are turned off.
  if (IsOneOffHoliday(ToYyyymmdd(date))) return true;
  switch (month) {
    case 1:
      return day == 1 || (year >= 2000 ? day == NthMonday(year, 1, 2) : day == 15);
    case 2:
      return day == 11 || (year >= 2020 && day == 23);
    case 3:
      return day == EquinoxDay(year, 20.8431, 20.8357);
    case 4:
      return day == 29;
    case 5:
      // Before 2007, 4 May is not a holiday here, but from 1988 it still closes as a day between
      // the holidays of the 3rd and the 5th.
      return day == 3 || day == 5 || (year >= 2007 && day == 4);
    case 12:
      return year >= 1989 && year <= 2018 && day == 23;
    default:
      // This branch covers months 6 to 11; June matches neither helper and so never has a holiday.
      return IsSummerHoliday(year, month, day) || IsAutumnHoliday(year, month, day);
  }
}

// A weekday after a Sunday holiday: the next weekday (before 2007 the Monday only) that is no holiday.
bool IsSubstituteHoliday(sys_days day) {
  sys_days previous = day - days{1};
  // Walks back over a run of weekday holidays until it reaches either a Sunday or a non-holiday.
  // For example, in May 2009 (3rd a Sunday, 4th and 5th holidays), the 6th walks back from the 5th
  // to the 3rd and becomes a substitute day.
  while (IsNationalHoliday(year_month_day{previous}) && std::chrono::weekday{previous} != Sunday) {
    previous -= days{1};
  }
  bool sundayHoliday = std::chrono::weekday{previous} == Sunday && IsNationalHoliday(year_month_day{previous});
  int year = int(year_month_day{day}.year());
  // Before 2007 only the day right after the Sunday qualifies; from 1973 on, so does any later day
  // the walk reaches.
  return sundayHoliday && year >= 1973 && (year >= 2007 || previous == day - days{1});
}

bool IsBetweenHolidays(sys_days day) {
  // Only national holidays count as neighbours, not substitute holidays; weekends were already
  // excluded by IsTradingDay.
  return int(year_month_day{day}.year()) >= 1988 && IsNationalHoliday(year_month_day{day - days{1}}) &&
         IsNationalHoliday(year_month_day{day + days{1}});
}

bool IsYearEndClosure(year_month_day date) {
  unsigned month = unsigned(date.month()), day = unsigned(date.day());
  return (month == 12 && day == 31) || (month == 1 && day <= 3);
}

bool IsTradingDay(sys_days day) {
  std::chrono::weekday weekday{day};
  if (weekday == Sunday || weekday == std::chrono::Saturday) return false;
  year_month_day date{day};
  // The checks short-circuit from cheapest to dearest; IsSubstituteHoliday may scan back several
  // days.
  return !IsYearEndClosure(date) && !IsNationalHoliday(date) && !IsSubstituteHoliday(day) && !IsBetweenHolidays(day);
}

}  // namespace

bool IsTradingDay(int32_t yyyymmdd) { return IsTradingDay(ToSysDays(yyyymmdd)); }

int32_t TradingDayOnOrBefore(int32_t yyyymmdd) {
  sys_days day = ToSysDays(yyyymmdd);
  while (!IsTradingDay(day)) day -= days{1};
  return ToYyyymmdd(day);
}

// Steps back one calendar day first, so a trading day never returns itself.
int32_t TradingDayBefore(int32_t yyyymmdd) { return TradingDayOnOrBefore(ToYyyymmdd(ToSysDays(yyyymmdd) - days{1})); }

std::vector<int32_t> TradingDaysBetween(int32_t first, int32_t last) {
  std::vector<int32_t> tradingDays;
  // Returns an empty vector when first is after last.
  for (sys_days day = ToSysDays(first), end = ToSysDays(last); day <= end; day += days{1}) {
    if (IsTradingDay(day)) tradingDays.push_back(ToYyyymmdd(day));
  }
  return tradingDays;
}

int32_t MonthStartBefore(int32_t yyyymmdd, int months) {
  // Counts months from year 0. Example: 20240315 with months = 3 gives 2024 * 12 + 2 - 3 = 24287,
  // which splits into year 2023 and month 12, so the result is 20231201.
  int monthIndex = yyyymmdd / 10000 * 12 + (yyyymmdd / 100 % 100 - 1) - months;
  return (monthIndex / 12) * 10000 + (monthIndex % 12 + 1) * 100 + 1;
}

int32_t PeriodKey(int32_t yyyymmdd, int16_t timeFrame) {
  if (timeFrame == kMonthly) return yyyymmdd / 100;
  if (timeFrame == kDaily) return yyyymmdd;
  sys_days day = ToSysDays(yyyymmdd);
  // Weekday subtraction wraps modulo 7, so a Sunday maps back six days, for example 20240317 to
  // 20240311.
  sys_days monday = day - (std::chrono::weekday{day} - Monday);
  return ToYyyymmdd(monday);
}

float StoredCalendarDate(int32_t yyyymmdd) {
  // Drops the century: 20240315 becomes 240315. Six-digit integers stay exact in a float.
  return static_cast<float>(yyyymmdd >= 20000000 ? yyyymmdd - 20000000 : yyyymmdd - 19000000);
}

}  // namespace kestrova
