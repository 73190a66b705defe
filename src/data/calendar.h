#pragma once
// The data directory named by the `driver` file, and the market calendar of the current time frame.

#include <cstdint>
#include <string>

#include "data/status.h"
#include "data/store.h"
#include "data/workspace.h"

namespace kestrova {

// The file that names the data directory, in the working directory or in the per-user folder.
constexpr const char* kDriverFileName = "driver";

// Reads the first item of the `driver` file into `dataDir`.
Status ReadDataDir(std::string& dataDir, const std::string& driverPath = kDriverFileName);

// The calendar file name of a time frame: "date.day", "date.wek" or "date.mon".
const char* CalendarFileName(int16_t timeFrame);

// yymmdd as stored to yyyymmdd: above 700000 in the 1900s, otherwise in the 2000s.
int32_t DecodeCalendarDate(float stored);

// Loads the 300 dates of the time frame's calendar; slots without an item hold 0. A calendar that cannot
// be right is reported, naming the file: a missing file (every slot 0), fewer than 300 items, an item
// that is not a number, or no date at all. Its slots hold what it gave all the same.
Status LoadCalendar(const std::string& dataDir, int16_t timeFrame, Calendar& calendar, const Store& store = Disk());

// The lowest slot whose date equals `date`, or -1.
int16_t FindCalendarSlot(const Calendar& calendar, int32_t date);

// The date of a slot, or 0 for a slot outside 1..300.
int32_t CalendarDateAt(const Calendar& calendar, int slot);
// Whether a slot of 1..300 holds a date: a stored 0 is a slot without one (it still decodes to 20000000).
bool SlotHoldsDate(const Calendar& calendar, int slot);

}  // namespace kestrova
