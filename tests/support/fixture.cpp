/*
 * Builds calendar and price data for tests in memory: weekday date lists, the text of calendar
 * files (with one slot optionally replaced or every slot zero), calendars filled slot by slot, and
 * flat price series.
 */
#include "support/fixture.h"

#include <chrono>

#include "data/calendar.h"
#include "market/dates.h"
#include "market/trading_calendar.h"

namespace kestrova::testing {

std::vector<float> WeekdayCalendar(int32_t firstYyyymmdd, int count) {
  using namespace std::chrono;
  std::vector<float> stored;
  // Counts only kept days, so from a Friday with count 3 the dates are Friday, Monday and Tuesday.
  for (sys_days day = ToSysDays(firstYyyymmdd); static_cast<int>(stored.size()) < count; day += days{1}) {
    weekday wd{day};
    if (wd != Saturday && wd != Sunday) stored.push_back(StoredCalendarDate(ToYyyymmdd(day)));
  }
  return stored;
}

std::string CalendarFileText(int count, int at, const std::string& item) {
  std::vector<float> days = WeekdayCalendar(20050103, count);
  std::string text;
  for (int slot = 1; slot <= count; ++slot) {
    // Slots count from 1, so the default `at` of 0 replaces nothing; every line, the last
    // included, ends in "\r\n".
    text += (slot == at ? item : std::to_string(static_cast<int>(days[slot - 1]))) + "\r\n";
  }
  return text;
}

std::string DatelessCalendarText() {
  std::string text;
  for (int slot = 1; slot <= 300; ++slot) text += "0\r\n";
  return text;
}

Calendar CalendarOf(const std::vector<float>& stored, int firstSlot) {
  Calendar calendar;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    // Slot numbers are written as given: with firstSlot 1 the first date goes to index 1, and
    // slots before firstSlot keep the Calendar's defaults.
    calendar.CalendarRaw[firstSlot + i] = stored[i];
    calendar.CalendarDate[firstSlot + i] = DecodeCalendarDate(stored[i]);
  }
  return calendar;
}

PriceRecord FlatBar(float price, double volume) { return {price, price, price, price, volume, 0}; }

std::vector<PriceRecord> FlatSeries(float price, int first, int last, double volume) {
  // Slot s fills index s - 1, so first and last must lie in 1..300; other records stay
  // value-initialized.
  std::vector<PriceRecord> records(300);
  for (int slot = first; slot <= last; ++slot) records[slot - 1] = FlatBar(price, volume);
  return records;
}

}  // namespace kestrova::testing
