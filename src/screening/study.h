#pragma once
// The signal study: what a search would have found on every past day of the daily calendar, how those
// stocks went on, and how every stock that the search judged on the same day went on (the market
// baseline that the passes are measured against). Each stock's file is read once and judged on every
// day from the loaded bars, with the same criterion, the same later-high window and the same texts as a
// search on that day; the oversold level of the criterion is swept over several levels at once.
// RunStudy judges the stocks (study_judging.cpp) and sums them up (study_summary.h, over the tallies
// of study_tally.h); study_tables.h gives its figures as texts and study_files.h as files.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/status.h"
#include "data/store.h"
#include "data/workspace.h"
#include "screening/later_course.h"
#include "screening/market_phase.h"
#include "screening/result_list.h"
#include "screening/screening_run.h"
#include "screening/study_memory.h"

namespace kestrova {

constexpr int kStudyFirstSlot = 101;
constexpr int kStudyLastSlot = 299;

// The oversold levels studied when the user names none.
const std::vector<float>& DefaultOversoldLevels();
// The levels a study of `oversold` takes: those and the search's own, ascending, each once.
std::vector<float> StudiedLevels(const std::vector<float>& oversold);

// One stock that a search on `slot` would pass at the highest level studied, with what its result
// list row would show.
struct StudyPass {
  int slot = 0;
  MarketPhase phase = MarketPhase::kTechnicalRebound;
  ResultEntry entry;       // as the result file of that day would hold it, but for the name
  int stock = -1;          // the index of the name in StudyResult::names
  int listedSlot = -1;     // the slot the result list finds for the day's date; -1 or 300: no later high
  LaterHigh later;         // the later high after listedSlot
  LaterMoves moves;        // the moves after listedSlot
  float oscillator = 0;    // the combined oscillator on the day: the pass holds at every level from it up
  int sector = kNoSector;  // its 33-sector on the day

  bool HasLater() const { return listedSlot != -1 && listedSlot != kSlots; }
  int BarsToHigh() const { return later.slot - listedSlot - 1; }
};

struct StudySummary {
  int days = 0;
  int count = 0;            // passes, or judged stocks for the baseline (counted once per day)
  double successShare = 0;  // percent of count whose later high lies above the close
  double reach5Share = 0;   // percent of count whose later high is at least 5 % above the close
  double reach10Share = 0;
  double medianGainPct = 0;
  double medianBars = 0;
  std::array<double, kHorizons> medianReturnPct{};  // the close after each horizon over the day's close
  std::array<double, kHorizons> aboveShare{};       // percent of count closing above the day's close then
  double medianDropPct = 0;                         // the lowest low up to the later high over the day's close
  // The same of the highest high within kNearHighBars bars.
  double nearReach5Share = 0, nearReach10Share = 0, medianNearGainPct = 0;
};

struct StudyDay {
  int slot = 0;
  int32_t date = 0;
  int listedSlot = -1;  // the slot the result list finds for the date
  MarketPhase phase = MarketPhase::kTechnicalRebound;
  // every stock a search on the day judges, in stock table order
  StudyList<LaterCourse> judged;
  int successes = 0;  // judged stocks whose later high lies above the day's close
  // The composite index's (1004) change in percent from the day's close to its close after each
  // horizon; no number where its bars end first.
  std::array<double, kHorizons> indexChange = {LaterMoves::kNoValue, LaterMoves::kNoValue, LaterMoves::kNoValue};

  bool HasLater() const { return listedSlot != -1 && listedSlot != kSlots; }
  // The percent of judged stocks whose later high lies above the day's close; 0 without one.
  double SuccessShare() const;
};

struct StudyDayCount {
  int passes = 0;
  int successes = 0;  // passes whose later high lies above the search-day close
};

// The index of a phase's figures in a summary of the bottom-zone days, the rebound days and all days
// (phase null).
inline std::size_t PhaseIndex(const MarketPhase* phase) {
  return phase ? static_cast<std::size_t>(*phase == MarketPhase::kTechnicalRebound) : 2;
}
using PhaseSummaries = std::array<StudySummary, 3>;

// How many passed on every day at one oversold level.
struct StudyLevel {
  float oversold = kOversoldLevel;
  std::vector<StudyDayCount> counts;  // one per studied day
  PhaseSummaries summary;             // the passes at the level per phase (SummarizeStudy)
};

struct StudyResult {
  Calendar calendar;  // the daily calendar the days were studied on
  std::vector<StudyDay> days;
  std::vector<StudyLevel> levels;  // ascending; always holds the search's own level
  StudyList<StudyPass> passes;     // at the highest level, ordered by slot, then by stock table order
  std::vector<std::string> names;  // of the stocks that pass on a day, once each
  PhaseSummaries baseline;         // every judged stock of the days of each phase (SummarizeStudy)

  // The passes at level `levelIndex` over the days of one phase, or over all days when phase is null.
  const StudySummary& Passes(int levelIndex, const MarketPhase* phase) const {
    return levels[static_cast<std::size_t>(levelIndex)].summary[PhaseIndex(phase)];
  }
  // The same figures over every judged stock of those days.
  const StudySummary& Baseline(const MarketPhase* phase) const { return baseline[PhaseIndex(phase)]; }

  // Whether `pass` holds at level `levelIndex`.
  bool PassesAt(const StudyPass& pass, int levelIndex) const { return pass.oscillator <= levels[levelIndex].oversold; }
  // The index of the lowest level `pass` holds at; the levels nest, so it holds at every level above.
  std::size_t LowestLevelOf(const StudyPass& pass) const {
    std::size_t lowest = levels.size();
    while (lowest > 0 && PassesAt(pass, static_cast<int>(lowest - 1))) --lowest;
    return lowest;
  }

  // The index of the level `oversold` in levels, or -1.
  int LevelIndex(float oversold) const;
  // The index of the search's own level.
  int SearchLevelIndex() const { return LevelIndex(kOversoldLevel); }
};

// How RunStudy goes about its work, beyond its days and levels.
struct StudyRun {
  // Called on the calling thread as it reads a stock, with the number of stocks read so far by all
  // threads and the code of that stock.
  std::function<void(int item, float code)> progress;
  // The stretches of the stock table read at once: as many as the machine has cores (up to four)
  // when 0.
  int threads = 0;
  // Handed the result on a thread of its own once its days and passes are complete, while the
  // summaries are taken; it may read all but the summaries.
  std::function<void(const StudyResult&)> beside;
  // Only the summaries over all days of the passes at the search's own level and of the market are
  // taken; the others stay empty.
  bool allDaysAtSearchLevelOnly = false;
  // Where the result's lists are kept. When none is given: where the result's lists were kept before
  // (a result studied again takes the room its last study gave back), or a memory of its own.
  std::shared_ptr<StudyMemory> memory;
  // The listing each day takes its 33-sectors from (the latest on or before it), and with
  // `leaveOutFunds` its funds, which are not judged on the days it gives them as funds.
  const ListingHistory* listing = nullptr;
  bool leaveOutFunds = false;
};

// Judges the days from..to (within 101..299) on the daily calendar and daily price files, whatever time
// frame ws holds, at every oversold level of `levels` and the search's own; ws.DataDir's files are read
// from `store`. ws is left as it was.
// Fails when the daily calendar or the stock table cannot be read, or when a name file that a listed
// code needs is missing or cut short.
Status RunStudy(const Workspace& ws, int from, int to, const std::vector<float>& levels, StudyResult& result,
                const StudyRun& run = {}, const Store& store = Disk());

// The passes of the day on `slot` at level `levelIndex`, numbered and named as that day's result file
// numbers and names them.
std::vector<StudyPass> DayPasses(const StudyResult& result, int levelIndex, int slot);

}  // namespace kestrova
