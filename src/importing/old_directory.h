#pragma once
// What an earlier import left in the directory that an update rolls forward: its calendars, stocks,
// funds and names, and the marker file's lines (where 1004 came from, which codes are funds, the
// factors that the daily percentages do not state and the prices before their folds, the partial days). The marker is
// read here and written by the same grammar.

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

// The open, high, low and close of a day before any fold.
using BarPrices = std::array<float, 4>;

// By code and date, the prices before the folds of the daily bars whose stored prices carry a fold:
// an update folds the days from these, as one import of all their rows does.
using UnfoldedPrices = std::map<int, std::map<int32_t, BarPrices>>;

// What the directory holds of its folds.
struct HeldFolds {
  HeldFactors factors;
  UnfoldedPrices prices;
  bool pricesRecorded = false;  // false in a directory written before the prices were kept
};

struct OldDirectory {
  bool present = false;
  bool indexFromFile = false;
  std::array<std::vector<int32_t>, 3> dates;  // the calendar's dates per time frame, oldest first
  std::vector<int> stocks;
  std::set<int> funds;           // kept out of the stock table
  std::vector<int> quotedFunds;  // the funds with price files: those ever quoted
  std::map<int, std::string> names;
  HeldFolds folds;
  std::set<int32_t> partialDays;  // taken in with only part of the market traded
};

// `dir` ends in '/' and holds an imported directory.
OldDirectory ReadOldDirectory(const std::string& dir);

// The marker file's text: where 1004 came from, the funds' codes, the folds held and the partial days.
std::string ImportMarkerText(bool indexFromFile, const std::set<int>& funds, const HeldFolds& folds,
                             const std::set<int32_t>& partialDays);

}  // namespace kestrova
