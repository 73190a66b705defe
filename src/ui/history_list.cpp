/*
 * Builds the 履歴 grid's texts and a reopened list's title from the search history, using the same
 * date, phase and level formats in both.
 */
#include "ui/history_list.h"

#include "data/formats.h"

namespace kestrova {

const HistoryCells& HistoryHeaders() {
  static const HistoryCells headers = {"No.", "検索日", "局面", "水準", "合格銘柄数", "検索した日時"};
  return headers;
}

std::vector<HistoryRow> HistoryRows(const std::vector<PastSearch>& searches, const std::string& dataDir) {
  std::vector<HistoryRow> rows;
  // Counting down with i-- > 0 puts the last search first, and an empty history never enters the
  // loop because 0 > 0 fails at once.
  for (std::size_t i = searches.size(); i-- > 0;) {
    const PastSearch& search = searches[i];
    if (search.dataDir != dataDir) continue;
    // rows.size() + 1 is taken before the push, so with matches at indexes 0 and 2 of three
    // searches, index 2 gets No. 1 and index 0 No. 2.
    rows.push_back({i,
                    {std::to_string(rows.size() + 1), FormatDateSlashes(search.searchDate), PhaseName(search.phase),
                     FormatShortestFloat(search.level), std::to_string(search.passes.size()), search.ranAt}});
  }
  return rows;
}

std::string PastSearchTitle(const PastSearch& search) {
  return "履歴 " + FormatDateSlashes(search.searchDate) + " " + PhaseName(search.phase) + " 水準" +
         FormatShortestFloat(search.level);
}

}  // namespace kestrova
