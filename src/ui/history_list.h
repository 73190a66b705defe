#pragma once
// What the 履歴 window lists, worked out without a window: the past searches of the data directory in
// use, newest first, as the texts of its grid, and the title of a reopened list.

#include <array>
#include <string>
#include <vector>

#include "screening/search_history.h"

namespace kestrova {

constexpr int kHistoryColumns = 6;
using HistoryCells = std::array<std::string, kHistoryColumns>;

// "No.", "検索日", "局面", "水準", "合格銘柄数", "検索した日時".
const HistoryCells& HistoryHeaders();

struct HistoryRow {
  std::size_t search = 0;  // its index in the history's searches
  HistoryCells cells;
};

// The searches of `dataDir`, newest first, numbered from 1.
std::vector<HistoryRow> HistoryRows(const std::vector<PastSearch>& searches, const std::string& dataDir);

// "履歴 2026/03/02 底値圏 水準20".
std::string PastSearchTitle(const PastSearch& search);

}  // namespace kestrova
