#include "data/calendar.h"

#include <cmath>

#include "data/file_io.h"
#include "data/text_items.h"

namespace kestrova {

Status ReadDataDir(std::string& dataDir, const std::string& driverPath) {
  std::optional<std::string> text = ReadWholeFile(driverPath);
  if (!text) return Status::Fail("driver ファイルを開けません: " + driverPath);
  dataDir = TextItemReader(std::move(*text)).NextText();
  return Status::Ok();
}

const char* CalendarFileName(int16_t timeFrame) {
  switch (timeFrame) {
    case kWeekly: return "date.wek";
    case kMonthly: return "date.mon";
    default: return "date.day";
  }
}

int32_t DecodeCalendarDate(float stored) {
  double x = stored;
  double date = x > 700000 ? x + 19000000.0 : x + 20000000.0;
  if (!(date >= INT32_MIN && date <= INT32_MAX)) return 0;
  return static_cast<int32_t>(std::nearbyint(date));
}

Status LoadCalendar(const std::string& dataDir, int16_t timeFrame, Calendar& calendar) {
  calendar = Calendar{};
  std::string path = dataDir + CalendarFileName(timeFrame);
  std::optional<std::string> text = ReadWholeFile(path);
  if (!text) return Status::Fail("カレンダーファイルを開けません: " + path);
  TextItemReader items(std::move(*text));
  for (int slot = 1; slot <= kSlots && !items.AtEnd(); ++slot) {
    calendar.CalendarRaw[slot] = static_cast<float>(items.NextNumber());
    calendar.CalendarDate[slot] = DecodeCalendarDate(calendar.CalendarRaw[slot]);
  }
  return Status::Ok();
}

int16_t FindCalendarSlot(const Calendar& calendar, int32_t date) {
  for (int slot = 1; slot <= kSlots; ++slot) {
    if (calendar.CalendarDate[slot] == date) return static_cast<int16_t>(slot);
  }
  return -1;
}

int32_t CalendarDateAt(const Calendar& calendar, int slot) {
  return slot >= 1 && slot <= kSlots ? calendar.CalendarDate[slot] : 0;
}

}  // namespace kestrova
