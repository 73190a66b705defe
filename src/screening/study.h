#pragma once
// The signal study: what a search would have found on every past day of the daily calendar, and how
// those stocks went on. Each stock's file is read once and judged on every day from the loaded bars,
// with the same criterion, the same later-high window and the same texts as a search on that day.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/status.h"
#include "data/workspace.h"
#include "screening/market_phase.h"
#include "screening/result_list.h"

namespace kestrova {

constexpr int kStudyFirstSlot = 101;
constexpr int kStudyLastSlot = 299;

// One stock that a search on `slot` would pass, with what its result list row would show.
struct StudyPass {
  int slot = 0;
  MarketPhase phase = MarketPhase::kTechnicalRebound;
  ResultEntry entry;       // as the result file of that day would hold it
  int listedSlot = -1;     // the slot the result list finds for the day's date; -1 or 300: no later high
  LaterHigh later;         // the later high after listedSlot

  bool HasLater() const { return listedSlot != -1 && listedSlot != kSlots; }
  int BarsToHigh() const { return later.slot - listedSlot - 1; }
};

struct StudyDay {
  int slot = 0;
  int32_t date = 0;
  int listedSlot = -1;  // the slot the result list finds for the date
  MarketPhase phase = MarketPhase::kTechnicalRebound;
  int passes = 0;
  int successes = 0;  // passes whose later high lies above the search-day close
};

struct StudySummary {
  int days = 0;
  int passes = 0;
  double successShare = 0;   // percent of passes
  double reach5Share = 0;    // percent of passes whose later high is at least 5 % above the close
  double reach10Share = 0;
  double medianGainPct = 0;
  double medianBars = 0;
};

struct StudyResult {
  std::vector<StudyDay> days;
  std::vector<StudyPass> passes;  // ordered by slot, then by stock table order
};

// Judges the days from..to (within 101..299) and collects every pass. `progress` receives the item
// number and code of each stock as it is read. Fails when the stock table cannot be read, or when a
// name file that a listed code needs is missing or cut short.
Status RunStudy(Workspace& ws, int from, int to, StudyResult& result,
                const std::function<void(int item, float code)>& progress = {});

// The eight cell texts that the result list of the pass's day shows for it.
ResultRow StudyPassRow(const StudyPass& pass, const Calendar& calendar);

// "KestrovaStudy.csv" in the data directory: the result list of one studied day, kept apart from the
// result file of the last search.
std::string StudyDayFilePath(const std::string& dataDir);
// Writes the passes of the day on `slot` as a search on that day would have written its result file.
Status WriteStudyDayFile(const std::string& dataDir, const StudyResult& result, int slot);

// Summaries over the days of one phase, and over all days.
StudySummary SummarizeStudy(const StudyResult& result, const MarketPhase* phase);

// "底値圏" or "技術的反発".
const char* PhaseName(MarketPhase phase);
// The summary as texts: a header row, then one row per phase and one over all days; shares with one
// decimal, the median gain with two.
std::vector<std::vector<std::string>> StudySummaryTable(const StudyResult& result);

}  // namespace kestrova
