#include "support/fixture.h"

#include <chrono>

namespace kestrova::testing {

std::vector<float> WeekdayCalendar(int32_t firstYyyymmdd, int count) {
  using namespace std::chrono;
  sys_days day = year_month_day{year{firstYyyymmdd / 10000}, month{unsigned(firstYyyymmdd / 100 % 100)},
                                std::chrono::day{unsigned(firstYyyymmdd % 100)}};
  std::vector<float> stored;
  while (static_cast<int>(stored.size()) < count) {
    weekday wd{day};
    if (wd != Saturday && wd != Sunday) {
      year_month_day ymd{day};
      int yyyymmdd = int(ymd.year()) * 10000 + int(unsigned(ymd.month())) * 100 + int(unsigned(ymd.day()));
      stored.push_back(static_cast<float>(yyyymmdd >= 20000000 ? yyyymmdd - 20000000 : yyyymmdd - 19000000));
    }
    day += days{1};
  }
  return stored;
}

std::string CalendarFileText(int count, int at, const std::string& item) {
  std::vector<float> days = WeekdayCalendar(20050103, count);
  std::string text;
  for (int slot = 1; slot <= count; ++slot) {
    text += (slot == at ? item : std::to_string(static_cast<int>(days[slot - 1]))) + "\r\n";
  }
  return text;
}

std::string DatelessCalendarText() {
  std::string text;
  for (int slot = 1; slot <= 300; ++slot) text += "0\r\n";
  return text;
}

PriceRecord FlatBar(float price, double volume) { return {price, price, price, price, volume, 0}; }

std::vector<PriceRecord> FlatSeries(float price, int first, int last, double volume) {
  std::vector<PriceRecord> records(300);
  for (int slot = first; slot <= last; ++slot) records[slot - 1] = FlatBar(price, volume);
  return records;
}

}  // namespace kestrova::testing
