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

// One stock that a search on `slot` would pass, as its result list row would show it.
struct StudyPass {
  int slot = 0;
  MarketPhase phase = MarketPhase::kTechnicalRebound;
  ResultRow row;           // the eight cell texts of the result list (No. is the pass number of the day)
  float close = 0;
  float laterHigh = 0;     // 0 with no later bars
  int barsToHigh = 0;
  bool hasLater = false;   // false when the day has no later-high window
};

struct StudyDay {
  int slot = 0;
  int32_t date = 0;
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
// number and code of each stock as it is read. Fails when the stock table cannot be read.
Status RunStudy(Workspace& ws, int from, int to, StudyResult& result,
                const std::function<void(int item, float code)>& progress = {});

// Summaries over the days of one phase, and over all days.
StudySummary SummarizeStudy(const StudyResult& result, const MarketPhase* phase);

}  // namespace kestrova
