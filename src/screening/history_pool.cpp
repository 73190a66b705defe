/*
 * Pools walk-forward windows into per-year and whole-history tallies. Add must see the windows in
 * date order, and Finish is called once after the last. Each window's days go both to the open
 * year they fall in and to means_. Its passes are tallied at their lowest level per year and per
 * phase, and passes at the search level are also added to their day's means. A year closes once a
 * window ends in a later year: its baseline merges into the whole-history baseline and its figures
 * move to closed_.
 */
#include "screening/history_pool.h"

#include <algorithm>
#include <span>
#include <utility>

namespace kestrova {

StretchPool::StretchPool(std::size_t levels)
    : passes_(levels, CourseTally<BinnedMedian>(BinnedMedian{})), baseline_(BinnedMedian{}) {}

void StretchPool::AddDay(const StudyDay& day) {
  // A first_ of 0 marks that no day has been added yet.
  if (first_ == 0) first_ = day.date;
  last_ = day.date;
  ++days_[PhaseIndex(&day.phase)];
}

std::vector<HistoryFigures> StretchPool::Figures() {
  // Each pass was tallied only at its lowest level, so the lower levels are folded in here, after
  // all counting.
  AddLevelsBelow(passes_, passes_.size() - 1);
  baseline_.Aim();
  StudySummary baseline = baseline_.AllDaysSummary(days_);
  std::vector<HistoryFigures> levels;
  for (CourseTally<BinnedMedian>& passes : passes_)
    levels.push_back({first_, last_, days_[0], days_[1], passes.Summary(days_[0] + days_[1]), baseline});
  return levels;
}

HistoryPool::HistoryPool(const std::vector<float>& levels, bool bySector)
    : levels_(levels),
      searchLevel_(static_cast<std::size_t>(IndexOfSearchLevel(levels))),
      passes_(levels.size(), PhaseTallies<BinnedMedian>(BinnedMedian{})),
      baseline_(BinnedMedian{}) {
  if (bySector) sectors_.emplace();
}

// The window's days are its slots from the first on, so a pass finds its day's means by its slot.
void HistoryPool::Add(const StudyResult& result) {
  if (result.days.empty()) return;
  // Index in means_ of this window's first day; its day means start there.
  std::size_t firstMeans = means_.size();
  for (const StudyDay& day : result.days) AddDay(day);
  int firstSlot = result.days.front().slot;
  int search = result.SearchLevelIndex();
  for (const StudyPass& pass : result.passes) {
    CourseFigures figures = FiguresOf(pass);
    if (result.PassesAt(pass, search))
      AddPassFigures(means_[firstMeans + static_cast<std::size_t>(pass.slot - firstSlot)], figures);
    std::size_t lowest = result.LowestLevelOf(pass);  // each level adds those below it at the end
    // A pass whose lowest level lies outside the tallies still counts toward its day's means
    // above, but not in any level tally.
    if (lowest >= passes_.size()) continue;
    passes_[lowest].Count(pass.phase, figures);
    YearOf(result.calendar.CalendarDate[pass.slot]).pool.AddPass(lowest, figures);
  }
  // The sectors receive only this window's day means.
  if (sectors_) sectors_->Add(result, search, std::span(means_).subspan(firstMeans));
  CloseYearsBefore(result.days.back().date / 10000);
}

void HistoryPool::Finish(HistoryStudy& study) {
  study.levels = levels_;
  study.days = std::move(means_);
  if (sectors_) study.sectors = sectors_->Estimates();
  // Runs before baseline_.Aim, because closing each year merges its baseline into baseline_.
  CloseYearsBefore(0);
  study.years = std::move(closed_);
  baseline_.Aim();
  study.baseline = baseline_.Summaries(days_);
  AddLevelsBelow(passes_, passes_.size() - 1);
  for (PhaseTallies<BinnedMedian>& level : passes_) {
    level.Aim();
    study.passes.push_back(level.Summaries(days_));
  }
  // PhaseIndex(nullptr) selects the summary over all phases.
  const StudySummary& all = study.baseline[PhaseIndex(nullptr)];
  // Requires study.windows to be filled and non-empty, since the whole span is taken from its
  // first and last windows.
  study.whole = {study.windows.front().firstDate,
                 study.windows.back().lastDate,
                 days_[0],
                 days_[1],
                 study.passes[static_cast<std::size_t>(study.SearchLevelIndex())][PhaseIndex(nullptr)],
                 all};
}

// Each judged stock's figures are worked out once, for its year and for its day's means.
void HistoryPool::AddDay(const StudyDay& day) {
  StretchPool& year = YearOf(day.date).pool;
  year.AddDay(day);
  ++days_[PhaseIndex(&day.phase)];
  DayMeans& means = means_.emplace_back(StartDayMeans(day));
  for (const LaterCourse& course : day.judged) {
    CourseFigures figures = FiguresOf(day.HasLater(), course, day.listedSlot);
    year.AddJudged(day.phase, figures);
    AddJudgedFigures(means, figures);
  }
}

void HistoryPool::CloseYearsBefore(int year) {
  auto open = years_.begin();
  // years_ is in ascending year order because new years are only appended, so closing stops at the
  // first year that is not before `year`.
  for (; open != years_.end() && (year == 0 || open->year < year); ++open) {
    baseline_.Merge(open->pool.baseline());
    std::vector<HistoryFigures> levels = open->pool.Figures();
    closed_.push_back({open->year, levels[searchLevel_], levels});
  }
  years_.erase(years_.begin(), open);
}

HistoryPool::Year& HistoryPool::YearOf(int32_t date) {
  int year = date / 10000;
  // Searches from the back, where the current year is found without passing the older open years.
  auto found = std::find_if(years_.rbegin(), years_.rend(), [year](const Year& y) { return y.year == year; });
  if (found != years_.rend()) return *found;
  return years_.emplace_back(Year{year, StretchPool(levels_.size())});
}

}  // namespace kestrova
