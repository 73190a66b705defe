#pragma once
// The signal study: what a search would have found on every past day of the daily calendar, how those
// stocks went on, and how every stock that the search judged on the same day went on (the market
// baseline that the passes are measured against). Each stock's file is read once and judged on every
// day from the loaded bars, with the same criterion, the same later-high window and the same texts as a
// search on that day; the oversold level of the criterion is swept over several levels at once.

#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "data/status.h"
#include "data/store.h"
#include "data/workspace.h"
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

// The bars after a day at which its later close is taken.
constexpr std::array<int, 3> kHorizonBars = {5, 20, 60};
constexpr std::size_t kHorizons = kHorizonBars.size();

// How a stock moved in the bars after a day's listed slot, as far as its own bars reach: its close
// after each horizon (the last close it has when its bars end first) and the lowest low up to the
// later high. NaN where it has no bar after the day.
struct LaterMoves {
  std::array<float, kHorizons> closeAfter = {kNoValue, kNoValue, kNoValue};
  float lowest = kNoValue;

  static constexpr float kNoValue = std::numeric_limits<float>::quiet_NaN();
};

// How a stock went on after a day: its close on the day, the later high after the day's listed slot
// and the moves up to it.
struct LaterCourse {
  float close = 0;
  LaterHigh later;
  LaterMoves moves;
};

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

  bool HasLater() const { return listedSlot != -1 && listedSlot != kSlots; }
  int BarsToHigh() const { return later.slot - listedSlot - 1; }
};

struct StudySummary {
  int days = 0;
  int count = 0;             // passes, or judged stocks for the baseline (counted once per day)
  double successShare = 0;   // percent of count whose later high lies above the close
  double reach5Share = 0;    // percent of count whose later high is at least 5 % above the close
  double reach10Share = 0;
  double medianGainPct = 0;
  double medianBars = 0;
  std::array<double, kHorizons> medianReturnPct{};  // the close after each horizon over the day's close
  std::array<double, kHorizons> aboveShare{};       // percent of count closing above the day's close then
  double medianDropPct = 0;  // the lowest low up to the later high over the day's close
};

struct StudyDay {
  int slot = 0;
  int32_t date = 0;
  int listedSlot = -1;  // the slot the result list finds for the date
  MarketPhase phase = MarketPhase::kTechnicalRebound;
  // every stock a search on the day judges, in stock table order
  StudyList<LaterCourse> judged;
  int successes = 0;  // judged stocks whose later high lies above the day's close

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
  PhaseSummaries baseline;  // every judged stock of the days of each phase (SummarizeStudy)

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
};

// Judges the days from..to (within 101..299) on the daily calendar and daily price files, whatever time
// frame ws holds, at every oversold level of `levels` and the search's own; ws.DataDir's files are read
// from `store`. ws is left as it was.
// Fails when the daily calendar or the stock table cannot be read, or when a name file that a listed
// code needs is missing or cut short.
Status RunStudy(const Workspace& ws, int from, int to, const std::vector<float>& levels, StudyResult& result,
                const StudyRun& run = {}, const Store& store = Disk());

// The later high after every slot first..299 of the loaded bars (index = slot), as FindLaterHigh gives
// it; the slots before `first` are left empty.
std::array<LaterHigh, kSlots> LaterHighsAfterEverySlot(const BarSeries& bars, int first = 1);

// The lowest AdjLow over any run of up to 64 slots from `first` on, as a running minimum from the run's
// first slot finds it: a low that is no number counts only where it comes first. Each run is looked
// up as two overlapping runs of a power of two slots.
class LowestLows {
 public:
  LowestLows(const BarSeries& bars, int first);
  // Slots from..to, from <= to < from + 64.
  float Over(int from, int to) const;

 private:
  static constexpr int kRunLevels = 6;  // runs of 1, 2, 4, ..., 32 slots
  // The lower of two lows, or the one that is a number.
  static float Lower(float a, float b) { return b < a || a != a ? b : a; }

  const BarSeries& bars_;
  std::array<std::array<float, kSlots + 1>, kRunLevels> runs_;  // runs_[k][j]: the lowest of 2^k from j
};

// The passes of the day on `slot` at level `levelIndex`, numbered and named as that day's result file
// numbers and names them.
std::vector<StudyPass> DayPasses(const StudyResult& result, int levelIndex, int slot);

// The eight cell texts that the result list of the pass's day shows for it; the name is the pass's
// own, which DayPasses gives it.
ResultRow StudyPassRow(const StudyPass& pass, const Calendar& calendar);

// The pass's close after each horizon and its lowest low up to the later high, as changes from the
// day's close in percent with two decimals; empty where the pass has no bar after the day.
std::vector<std::string> StudyPassMoveTexts(const StudyPass& pass);

// "KestrovaStudy.csv" in the data directory: the result list of one studied day, kept apart from the
// result file of the last search.
std::string StudyDayFilePath(const std::string& dataDir);
// Writes the passes at level `levelIndex` of the day on `slot` as a search with that oversold level on
// that day would have written its result file.
Status WriteStudyDayFile(const std::string& dataDir, const StudyResult& result, int levelIndex, int slot);

// Sets the figures of the passes of every level and phase, and the baseline of every phase, as RunStudy
// does for the days it judged.
void SummarizeStudy(StudyResult& result);
// The baseline of one day.
StudySummary SummarizeBaselineDay(const StudyDay& day);

// "底値圏" or "技術的反発".
const char* PhaseName(MarketPhase phase);
// The summary at level `levelIndex` as texts: a header row, then per phase and over all days a row of
// the passes, a row of the market baseline and a row of the edge (passes minus baseline, the shares
// in percentage points). Shares with one decimal, the median gain with two.
std::vector<std::vector<std::string>> StudySummaryTable(const StudyResult& result, int levelIndex);

// The headers of a summary's figures after its counts, and the figures as the summary table shows
// them: shares with one decimal, changes with two.
std::vector<std::string> StudyFigureHeaders();
std::vector<std::string> StudyFigureTexts(const StudySummary& summary);
// The passes' figures minus the market's (shares in percentage points), signed; "0.0" where the
// difference rounds to zero.
std::vector<std::string> StudyEdgeTexts(const StudySummary& passes, const StudySummary& base);

// The same table from the figures of the passes and of the market per phase.
std::vector<std::vector<std::string>> PhaseSummaryTable(const PhaseSummaries& passes, const PhaseSummaries& baseline);

// One row per studied day: slot, date, phase, judged stocks, the baseline's success share and median
// gain; a header row first.
std::vector<std::vector<std::string>> StudyBaselineDayRows(const StudyResult& result);

}  // namespace kestrova
