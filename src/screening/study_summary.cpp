#include "screening/study_summary.h"

#include "data/parallel_for.h"

namespace kestrova {

namespace {

// Hands the figures of every judged stock of the days first..last - 1 over to `handOver` with the
// phase of its day.
template <typename HandOver>
void WalkJudged(const StudyResult& result, std::size_t first, std::size_t last, HandOver handOver) {
  for (std::size_t d = first; d < last; ++d) {
    const StudyDay& day = result.days[d];
    for (const LaterCourse& course : day.judged) handOver(day.phase, FiguresOf(day.HasLater(), course, day.listedSlot));
  }
}

// The passes of every level per phase, handed over twice. The levels nest, so each pass is counted
// once, at the lowest level it holds at (here, or by judging as it finds them), and each level then
// adds the counts of the levels below it; the middle values are kept at every level the pass holds at.
std::vector<ExactTallies> CountPasses(const StudyResult& result) {
  std::vector<ExactTallies> tallies = MakePassTallies(result.levels.size());
  for (const StudyPass& pass : result.passes) {
    std::size_t lowest = result.LowestLevelOf(pass);
    if (lowest < tallies.size()) tallies[lowest].Count(pass.phase, FiguresOf(pass));
  }
  return tallies;
}

}  // namespace

ExactTallies MakeBaselineTallies() { return ExactTallies(MedianFinder{kManyBuckets}); }

std::vector<ExactTallies> MakePassTallies(std::size_t levels) {
  return std::vector<ExactTallies>(levels, ExactTallies(MedianFinder{kFewBuckets}));
}

void FinishBaseline(StudyResult& result, ExactTallies& tallies, std::size_t parts, bool allDaysOnly) {
  tallies.Aim();
  std::vector<ExactTallies> kept(parts - 1, tallies);
  ParallelFor(parts, [&result, &tallies, &kept, parts, allDaysOnly](std::size_t part) {
    ExactTallies& into = part == 0 ? tallies : kept[part - 1];
    std::size_t days = result.days.size();
    WalkJudged(result, days * part / parts, days * (part + 1) / parts,
               [&into, allDaysOnly](MarketPhase phase, const CourseFigures& figures) {
                 into.Keep(phase, figures, allDaysOnly);
               });
  });
  for (const ExactTallies& part : kept) tallies.AddKept(part);
  std::array<int, 2> days = CountPhaseDays(result.days);
  if (allDaysOnly) {
    result.baseline[PhaseIndex(nullptr)] = tallies.AllDaysSummary(days);
  } else {
    result.baseline = tallies.Summaries(days);
  }
}

void FinishPasses(StudyResult& result, std::vector<ExactTallies>& tallies, bool searchLevelOnly) {
  std::size_t search = static_cast<std::size_t>(result.SearchLevelIndex());
  std::size_t first = searchLevelOnly ? search : 0, last = searchLevelOnly ? search : tallies.size() - 1;
  AddLevelsBelow(tallies, last);
  for (std::size_t l = first; l <= last; ++l) tallies[l].Aim();
  for (const StudyPass& pass : result.passes) {
    CourseFigures figures = FiguresOf(pass);
    for (std::size_t l = last + 1; l-- > first && result.PassesAt(pass, static_cast<int>(l));) {
      tallies[l].Keep(pass.phase, figures, searchLevelOnly);
    }
  }
  std::array<int, 2> days = CountPhaseDays(result.days);
  for (std::size_t l = first; l <= last; ++l) {
    if (searchLevelOnly) {
      result.levels[l].summary[PhaseIndex(nullptr)] = tallies[l].AllDaysSummary(days);
    } else {
      result.levels[l].summary = tallies[l].Summaries(days);
    }
  }
}

void SummarizeStudy(StudyResult& result) {
  ExactTallies baseline = MakeBaselineTallies();
  WalkJudged(result, 0, result.days.size(),
             [&baseline](MarketPhase phase, const CourseFigures& figures) { baseline.Count(phase, figures); });
  FinishBaseline(result, baseline, 1, false);
  std::vector<ExactTallies> passes = CountPasses(result);
  FinishPasses(result, passes, false);
}

StudySummary SummarizeBaselineDay(const StudyDay& day) {
  std::vector<CourseFigures> figures;
  for (const LaterCourse& course : day.judged) figures.push_back(FiguresOf(day.HasLater(), course, day.listedSlot));
  return Summarize(figures, 1);
}

}  // namespace kestrova
