#pragma once
// The marker file that the import leaves in a directory it wrote ("kestrova-import"): lines of a key
// and its words. Beside what only the import reads again, it holds the partial days: the days taken
// in although only part of the market traded on them, which the windows mark.

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace kestrova {

constexpr const char* kImportMarkerName = "kestrova-import";

// The words of the marker's line that starts with `key` ("funds="); nothing without such a line.
std::istringstream MarkerWords(const std::string& marker, std::string_view key);

// The line of the partial days, "partial=20260304 20260305 \n"; nothing without a day.
std::string PartialDaysLine(const std::set<int32_t>& days);
std::set<int32_t> ParsePartialDays(const std::string& marker);
// The partial days that the marker of the directory `dataDir` (ending in '/') names; none without a
// marker, as in a directory that no import wrote.
std::set<int32_t> ReadPartialDays(const std::string& dataDir);

}  // namespace kestrova
