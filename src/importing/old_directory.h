#pragma once
// What an earlier import left in the directory that an update rolls forward: its calendars, stocks,
// funds and names, and the marker file's lines (where 1004 came from, which codes are funds, the
// factors that the daily percentages do not state, the partial days). The marker is read here and written by the same
// grammar.

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kestrova {

// By code and date, the exact factors of the daily bars whose percentage states them only nearly: the
// stored prices before such a day carry what the percentage leaves, and days sent again must too.
using HeldFactors = std::map<int, std::map<int32_t, double>>;

struct OldDirectory {
  bool present = false;
  bool indexFromFile = false;
  std::array<std::vector<int32_t>, 3> dates;  // the calendar's dates per time frame, oldest first
  std::vector<int> stocks;
  std::set<int> funds;           // kept out of the stock table
  std::vector<int> quotedFunds;  // the funds with price files: those ever quoted
  std::map<int, std::string> names;
  HeldFactors factors;
  std::set<int32_t> partialDays;  // taken in with only part of the market traded
};

// `dir` ends in '/' and holds an imported directory.
OldDirectory ReadOldDirectory(const std::string& dir);

// The marker file's text: where 1004 came from, the funds' codes, the factors held and the partial days.
std::string ImportMarkerText(bool indexFromFile, const std::set<int>& funds, const HeldFactors& factors,
                             const std::set<int32_t>& partialDays);

}  // namespace kestrova
