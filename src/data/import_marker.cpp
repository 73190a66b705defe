/*
 * Writes and reads the partial-days line of the import marker. PartialDaysLine lists the days in
 * ascending order, each followed by a space, and ParsePartialDays reads them back through
 * MarkerWords into a set, so the two match.
 */
#include "data/import_marker.h"

#include "data/file_io.h"

namespace kestrova {

namespace {

constexpr std::string_view kPartialLine = "partial=";

}  // namespace

std::istringstream MarkerWords(const std::string& marker, std::string_view key) {
  std::size_t start = marker.find(key);
  if (start == std::string::npos) return std::istringstream();
  // The words run to the line's '\n', or to the marker's end when none follows; substr then clamps
  // the overlong length.
  return std::istringstream(marker.substr(start + key.size(), marker.find('\n', start) - start - key.size()));
}

std::string PartialDaysLine(const std::set<int32_t>& days) {
  if (days.empty()) return {};
  std::string line(kPartialLine);
  for (int32_t date : days) line += std::to_string(date) + " ";
  return line + "\n";
}

std::set<int32_t> ParsePartialDays(const std::string& marker) {
  std::set<int32_t> days;
  std::istringstream words = MarkerWords(marker, kPartialLine);
  // Reading stops at the first word that is not an int32.
  for (int32_t date = 0; words >> date;) days.insert(date);
  return days;
}

std::set<int32_t> ReadPartialDays(const std::string& dataDir) {
  return ParsePartialDays(ReadWholeFile(dataDir + kImportMarkerName).value_or(""));
}

}  // namespace kestrova
