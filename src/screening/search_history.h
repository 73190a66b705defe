#pragma once
// The history of the searches the desktop program ran: each search's day, phase, level and passing
// stocks, kept in "search-history.txt" in the per-user data folder, the last 200 searches oldest first.
// The file is UTF-8 text of our own, one line a record, fields between tabs:
//   kestrova search history 1
//   search <TAB> ran at <TAB> yyyymmdd <TAB> phase <TAB> level <TAB> passes <TAB> data directory
//   stock <TAB> running number <TAB> code <TAB> close <TAB> name
// with a backslash, tab, CR or LF inside a text written as \\, \t, \r or \n. A damaged record is
// passed over and named by its line; the records around it are kept.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/result_file.h"
#include "data/status.h"
#include "screening/market_phase.h"

namespace kestrova {

constexpr int kHistorySearches = 200;

struct PastSearch {
  std::string ranAt;       // local time, "2026-12-14 16:30:05"
  int32_t searchDate = 0;  // yyyymmdd
  MarketPhase phase = MarketPhase::kBottomZone;
  float level = 0;      // the oversold level searched with
  std::string dataDir;  // the data directory searched, as DataDir holds it
  std::vector<ResultEntry> passes;
};

struct HistoryProblem {
  int line = 0;  // from 1
  std::string reason;
};

struct SearchHistory {
  std::vector<PastSearch> searches;  // oldest first
  std::vector<HistoryProblem> problems;
};

// The history file in the per-user data folder (a path prefix ending in '/').
std::string SearchHistoryPath(const std::string& userFolder);
// "底値圏" or "技術的反発".
std::string PhaseName(MarketPhase phase);

std::string FormatSearchHistory(const std::vector<PastSearch>& searches);
SearchHistory ParseSearchHistory(std::string_view text);
// The searches of the file; none and no problem when there is no file yet.
SearchHistory ReadSearchHistory(const std::string& path);
// "検索履歴 PATH の 12 行目が読めません（理由）。" for the first problem, with the number of the others.
std::string HistoryProblemText(const std::string& path, const std::vector<HistoryProblem>& problems);

struct HistoryAppend {
  Status status = Status::Ok();
  std::vector<HistoryProblem> problems;  // of the file as it was
  std::string damagedCopy;               // where a damaged file was kept before it was written anew
};

// Adds a search and keeps the last kHistorySearches. A damaged file is first moved aside, whole, to a
// name of its own beside it, and only its readable searches are carried over. The file is replaced
// as a whole, so that it holds its old content or its new one, never a part.
HistoryAppend AppendSearchHistory(const std::string& path, const PastSearch& search);

}  // namespace kestrova
