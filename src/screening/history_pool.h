#pragma once
// The walk-forward's figures pooled over its windows: per calendar year and over the whole history,
// the latter per phase and level. Medians are binned to the 0.01 that the tables show, so that any
// number of windows pool without keeping their values; a year's tallies are summed up and given back
// once the windows have passed it, so that the pool stays the same size however long the history.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "screening/day_edges.h"
#include "screening/sector_edges.h"
#include "screening/study.h"
#include "screening/study_tally.h"
#include "screening/walk_forward.h"

namespace kestrova {

// The studied days of one stretch (a year, or the whole history) at each of `levels` oversold levels;
// the judged stocks per phase, so that the years add up to the whole history.
class StretchPool {
 public:
  explicit StretchPool(std::size_t levels);

  void AddDay(const StudyDay& day);
  void AddJudged(MarketPhase phase, const CourseFigures& figures) { baseline_.Count(phase, figures); }
  // A pass that holds at the level with index `lowest` and at every level above it: counted at that
  // level alone, to which the levels below add theirs once all is counted.
  void AddPass(std::size_t lowest, const CourseFigures& figures) { passes_[lowest].Count(figures); }
  const PhaseTallies<BinnedMedian>& baseline() const { return baseline_; }
  // The figures at each level, once all is counted.
  std::vector<HistoryFigures> Figures();

 private:
  int32_t first_ = 0, last_ = 0;
  std::array<int, 2> days_{};
  std::vector<CourseTally<BinnedMedian>> passes_;  // per level
  PhaseTallies<BinnedMedian> baseline_;
};

// Every window's figures pooled per calendar year and over the whole history, the latter per phase
// and level.
class HistoryPool {
 public:
  // `levels` as the studies take them (StudiedLevels); `bySector` breaks the passes down by sector.
  HistoryPool(const std::vector<float>& levels, bool bySector);

  // The days and passes of one window's study, once they are complete; the windows come in the order
  // of their days.
  void Add(const StudyResult& result);
  // After the last window: the levels, years, whole history and its summaries.
  void Finish(HistoryStudy& study);

 private:
  struct Year {
    int year;
    StretchPool pool;
  };

  void AddDay(const StudyDay& day);
  // The windows come in the order of their days, so a new year is always the last.
  Year& YearOf(int32_t date);
  // Sums up the open years before `year` (all of them when it is 0), which no later window reaches.
  void CloseYearsBefore(int year);

  std::vector<float> levels_;
  std::size_t searchLevel_;
  std::vector<PhaseTallies<BinnedMedian>> passes_;
  PhaseTallies<BinnedMedian> baseline_;
  std::array<int, 2> days_{};
  std::vector<Year> years_;          // open: the last window's years
  std::vector<HistoryYear> closed_;  // summed up
  std::vector<DayMeans> means_;
  std::optional<SectorEdges> sectors_;
};

}  // namespace kestrova
