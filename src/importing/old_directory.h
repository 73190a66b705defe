#pragma once
// What an earlier import left in the directory that an update rolls forward: its calendars, stocks,
// funds and names, and the marker file's lines (where 1004 came from, which codes are funds). The
// marker is read here and written by the same grammar.

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kestrova {

struct OldDirectory {
  bool present = false;
  bool indexFromFile = false;
  std::array<std::vector<int32_t>, 3> dates;  // the calendar's dates per time frame, oldest first
  std::vector<int> stocks;
  std::set<int> funds;  // kept out of the stock table
  std::map<int, std::string> names;
};

// `dir` ends in '/' and holds an imported directory.
OldDirectory ReadOldDirectory(const std::string& dir);

// The marker file's text: where 1004 came from, and the funds' codes.
std::string ImportMarkerText(bool indexFromFile, const std::set<int>& funds);

}  // namespace kestrova
