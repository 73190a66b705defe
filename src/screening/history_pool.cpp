#include "screening/history_pool.h"

#include <algorithm>
#include <utility>

namespace kestrova {

StretchPool::StretchPool(std::size_t levels)
    : passes_(levels, CourseTally<BinnedMedian>(BinnedMedian{})), baseline_(BinnedMedian{}) {}

void StretchPool::AddDay(const StudyDay& day) {
  if (first_ == 0) first_ = day.date;
  last_ = day.date;
  ++days_[PhaseIndex(&day.phase)];
}

void StretchPool::AddPass(std::size_t lowest, const CourseFigures& figures) {
  for (std::size_t level = lowest; level < passes_.size(); ++level) passes_[level].Count(figures);
}

std::vector<HistoryFigures> StretchPool::Figures() {
  baseline_.Aim();
  StudySummary baseline = baseline_.AllDaysSummary(days_);
  std::vector<HistoryFigures> levels;
  for (CourseTally<BinnedMedian>& passes : passes_)
    levels.push_back({first_, last_, days_[0], days_[1], passes.Summary(days_[0] + days_[1]), baseline});
  return levels;
}

HistoryPool::HistoryPool(const std::vector<float>& levels, bool bySector)
    : levels_(levels), passes_(levels.size(), PhaseTallies<BinnedMedian>(BinnedMedian{})), baseline_(BinnedMedian{}) {
  if (bySector) sectors_.emplace();
}

void HistoryPool::Add(const StudyResult& result) {
  for (const StudyDay& day : result.days) AddDay(day);
  int search = result.SearchLevelIndex();
  std::vector<DayMeans> means = MeansOfDays(result, search);
  means_.insert(means_.end(), means.begin(), means.end());
  if (sectors_) sectors_->Add(result, search, means);
  for (const StudyPass& pass : result.passes) {
    CourseFigures figures = FiguresOf(pass);
    std::size_t lowest = result.LowestLevelOf(pass);  // each level adds those below it at the end
    if (lowest >= passes_.size()) continue;
    passes_[lowest].Count(pass.phase, figures);
    YearOf(result.calendar.CalendarDate[pass.slot]).pool.AddPass(lowest, figures);
  }
}

void HistoryPool::Finish(HistoryStudy& study) {
  study.levels = levels_;
  study.days = std::move(means_);
  if (sectors_) study.sectors = sectors_->Estimates();
  for (Year& year : years_) baseline_.Merge(year.pool.baseline());
  auto search = static_cast<std::size_t>(study.SearchLevelIndex());
  for (Year& year : years_) {
    std::vector<HistoryFigures> levels = year.pool.Figures();
    study.years.push_back({year.year, levels[search], levels});
  }
  baseline_.Aim();
  study.baseline = baseline_.Summaries(days_);
  AddLevelsBelow(passes_, passes_.size() - 1);
  for (PhaseTallies<BinnedMedian>& level : passes_) {
    level.Aim();
    study.passes.push_back(level.Summaries(days_));
  }
  const StudySummary& all = study.baseline[PhaseIndex(nullptr)];
  study.whole = {study.windows.front().firstDate,
                 study.windows.back().lastDate,
                 days_[0],
                 days_[1],
                 study.passes[static_cast<std::size_t>(study.SearchLevelIndex())][PhaseIndex(nullptr)],
                 all};
}

void HistoryPool::AddDay(const StudyDay& day) {
  StretchPool& year = YearOf(day.date).pool;
  year.AddDay(day);
  ++days_[PhaseIndex(&day.phase)];
  for (const LaterCourse& course : day.judged)
    year.AddJudged(day.phase, FiguresOf(day.HasLater(), course, day.listedSlot));
}

HistoryPool::Year& HistoryPool::YearOf(int32_t date) {
  int year = date / 10000;
  auto found = std::find_if(years_.rbegin(), years_.rend(), [year](const Year& y) { return y.year == year; });
  if (found != years_.rend()) return *found;
  return years_.emplace_back(Year{year, StretchPool(levels_.size())});
}

}  // namespace kestrova
