#pragma once
// What the price chart and the breadth chart share: the room left above the highest and below the
// lowest value, and the two-digit year and month labels of the time axis.

#include <cstdint>
#include <string>

#include "data/calendar.h"

namespace kestrova {

// The scale reaches 5% above the highest value shown and 5% below the lowest.
constexpr double kChartTopMargin = 1.05;
constexpr double kChartBottomMargin = 0.95;

// The last two digits of the year: 20051230 as 5.
inline int YearOf(int32_t yyyymmdd) { return yyyymmdd / 10000 % 100; }
inline int MonthOf(int32_t yyyymmdd) { return yyyymmdd / 100 % 100; }

// The first slot of first..last that holds a date, or last + 1 when none does. A calendar shorter than
// 300 periods leaves its first slots empty: a time axis passes over them and ends only at an empty slot
// after the dates.
inline int FirstDatedSlot(const Calendar& calendar, int first, int last) {
  while (first <= last && !SlotHoldsDate(calendar, first)) ++first;
  return first;
}

// A number below 10 with a leading zero: 5 as "05", 12 as "12".
inline std::string TwoDigits(int value) {
  std::string text = std::to_string(value);
  return text.size() < 2 ? "0" + text : text;
}

}  // namespace kestrova
