#pragma once
// The data directory named by the `driver` file, and the market calendar of the current time frame.

#include <cstdint>
#include <string>

#include "data/status.h"
#include "data/workspace.h"

namespace kestrova {

// Reads the first item of the `driver` file into `dataDir`.
Status ReadDataDir(std::string& dataDir, const std::string& driverPath = "driver");

// The calendar file name of a time frame: "date.day", "date.wek" or "date.mon".
const char* CalendarFileName(int16_t timeFrame);

// yymmdd as stored to yyyymmdd: above 700000 in the 1900s, otherwise in the 2000s.
int32_t DecodeCalendarDate(float stored);

// Loads the 300 dates of the time frame's calendar; slots without an item hold 0. A missing file
// leaves every slot 0 and is reported.
Status LoadCalendar(const std::string& dataDir, int16_t timeFrame, Calendar& calendar);

// The lowest slot whose date equals `date`, or -1.
int16_t FindCalendarSlot(const Calendar& calendar, int32_t date);

// The date of a slot, or 0 for a slot outside 1..300.
int32_t CalendarDateAt(const Calendar& calendar, int slot);

}  // namespace kestrova
