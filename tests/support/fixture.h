#pragma once
// Small data directories for tests, written with the same writer as the demo market.

#include <cstdint>
#include <string>
#include <vector>

#include "data/data_writer.h"
#include "data/workspace.h"

namespace kestrova::testing {

// `count` weekday dates from `firstYyyymmdd` on, as stored in a calendar file (yymmdd).
std::vector<float> WeekdayCalendar(int32_t firstYyyymmdd, int count = 300);

// The text of a calendar file: `count` weekday dates from 2005/01/03 as stored, one a line, with the
// item of slot `at` (from 1) replaced by `item`.
std::string CalendarFileText(int count, int at = 0, const std::string& item = "");
// A calendar file of 300 items that are all 0: not one date.
std::string DatelessCalendarText();

// A calendar whose slots from `firstSlot` on hold the stored dates (yymmdd; 0 for a slot without a
// date), as LoadCalendar fills it.
Calendar CalendarOf(const std::vector<float>& stored, int firstSlot = 1);

// A bar with the same open, high, low and close.
PriceRecord FlatBar(float price, double volume = 1000);
// 300 records: `price` from slot `first` to slot `last`, empty elsewhere.
std::vector<PriceRecord> FlatSeries(float price, int first = 1, int last = 300, double volume = 1000);

}  // namespace kestrova::testing
