#pragma once
// The study's figures: the passes of every oversold level and the market baseline, per phase and over
// all days, tallied from the judged stocks and passes of a study's result.

#include <array>
#include <cstddef>
#include <vector>

#include "screening/study.h"
#include "screening/study_tally.h"

namespace kestrova {

using ExactTallies = PhaseTallies<MedianFinder>;

// The tallies of the market baseline, and of the passes of `levels` levels, before the counting.
ExactTallies MakeBaselineTallies();
std::vector<ExactTallies> MakePassTallies(std::size_t levels);

// After every judged stock was counted for the phase of its day: a second walk keeps the middle
// values, the days cut into `parts` walked at once, and the baseline's figures are set; for all days
// alone with `allDaysOnly`.
void FinishBaseline(StudyResult& result, ExactTallies& tallies, std::size_t parts, bool allDaysOnly);
// After every pass was counted at the lowest level it holds at: each level adds the counts of the
// levels below it, keeps the middle values of every pass it holds and sets its figures; with
// `searchLevelOnly`, the search's own level over all days alone.
void FinishPasses(StudyResult& result, std::vector<ExactTallies>& tallies, bool searchLevelOnly);

// Sets the figures of the passes of every level and phase, and the baseline of every phase, as RunStudy
// does for the days it judged.
void SummarizeStudy(StudyResult& result);
// The baseline of one day.
StudySummary SummarizeBaselineDay(const StudyDay& day);

}  // namespace kestrova
