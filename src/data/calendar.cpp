/*
 * Finds the data directory from the driver file and loads a time frame's calendar into 300 slots,
 * each kept both as the stored float and as its decoded yyyymmdd date. LoadCalendar clears the
 * calendar, fills the slots in file order, then CheckCalendar judges the result. The lookups read
 * only slots 1..300, and SlotHoldsDate tests the stored value because a stored 0 still decodes to
 * a nonzero date.
 */
#include "data/calendar.h"

#include <cmath>

#include "data/file_io.h"
#include "data/text_items.h"

namespace kestrova {

Status ReadDataDir(std::string& dataDir, const std::string& driverPath) {
  std::optional<std::string> text = ReadWholeFile(driverPath);
  if (!text) return Status::Fail(CannotOpen("driver ファイル", driverPath));
  dataDir = TextItemReader(std::move(*text)).NextText();
  return Status::Ok();
}

const char* CalendarFileName(int16_t timeFrame) {
  switch (timeFrame) {
    case kWeekly:
      return "date.wek";
    case kMonthly:
      return "date.mon";
    default:
      return "date.day";
  }
}

int32_t DecodeCalendarDate(float stored) {
  double x = stored;
  // For example 991231 is above 700000 and becomes 19991231, while 50104 becomes 20050104.
  double date = x > 700000 ? x + 19000000.0 : x + 20000000.0;
  // The negated test also catches NaN, so a NaN or out-of-range value decodes to 0.
  if (!(date >= INT32_MIN && date <= INT32_MAX)) return 0;
  return static_cast<int32_t>(std::nearbyint(date));
}

namespace {

// What makes a loaded calendar unusable, or nothing: `items` items were read and the first item that
// is not a number, if any, went into slot `badSlot`.
Status CheckCalendar(const std::string& path, int items, int badSlot, const Calendar& calendar) {
  if (badSlot != 0) {
    return Status::Fail("カレンダーファイルの" + std::to_string(badSlot) + "番目の項目が数値ではありません: " + path);
  }
  if (items < kSlots) {
    return Status::Fail("カレンダーファイルの日付が" + std::to_string(kSlots) + "個に足りません（" +
                        std::to_string(items) + "個）: " + path);
  }
  for (int slot = 1; slot <= kSlots; ++slot) {
    if (SlotHoldsDate(calendar, slot)) return Status::Ok();
  }
  return Status::Fail("カレンダーファイルに日付がありません: " + path);
}

}  // namespace

Status LoadCalendar(const std::string& dataDir, int16_t timeFrame, Calendar& calendar, const Store& store) {
  // Clearing first keeps the slots past the file's last item at 0 when a calendar is loaded again.
  calendar = Calendar{};
  std::string path = dataDir + CalendarFileName(timeFrame);
  std::optional<std::string> text = store.Read(path);
  if (!text) return Status::Fail(CannotOpen("カレンダーファイル", path));
  TextItemReader items(std::move(*text));
  int slot = 1, badSlot = 0;
  for (; slot <= kSlots && !items.AtEnd(); ++slot) {
    TextItemReader::NumberItem item = items.NextNumberItem();
    if (!item.isNumber && badSlot == 0) badSlot = slot;
    calendar.CalendarRaw[slot] = static_cast<float>(item.value);
    calendar.CalendarDate[slot] = DecodeCalendarDate(calendar.CalendarRaw[slot]);
  }
  // A file of 250 items ends the loop with slot 251, so 250 items are reported and fail the 300
  // check.
  return CheckCalendar(path, slot - 1, badSlot, calendar);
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

bool SlotHoldsDate(const Calendar& calendar, int slot) {
  return slot >= 1 && slot <= kSlots && calendar.CalendarRaw[slot] != 0;
}

}  // namespace kestrova
