/*
 * Holds helpers over a finished study: the levels a study takes, the lookup of a level's index, a
 * day's success share, and DayPasses. DayPasses finds one slot's passes by binary search over the
 * slot-ordered list and keeps those that hold at a given level.
 */
#include "screening/study.h"

#include <algorithm>

#include "screening/study_tally.h"

namespace kestrova {

namespace {

struct SlotOrder {
  // Both argument orders let equal_range compare passes with a bare slot. This only works while
  // result.passes stays ordered by slot.
  bool operator()(const StudyPass& pass, int slot) const { return pass.slot < slot; }
  bool operator()(int slot, const StudyPass& pass) const { return slot < pass.slot; }
};

}  // namespace

double StudyDay::SuccessShare() const { return Percent(successes, static_cast<int>(judged.size())); }

std::vector<float> StudiedLevels(const std::vector<float>& oversold) {
  std::vector<float> sorted = oversold;
  sorted.push_back(kOversoldLevel);
  std::sort(sorted.begin(), sorted.end());
  // Sorting before unique removes every duplicate, so {20, 10, 20} yields 10 and 20 once each,
  // along with the search's own level.
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  return sorted;
}

const std::vector<float>& DefaultOversoldLevels() {
  static const std::vector<float> levels = {10, 15, 20, 25, 30};
  return levels;
}

int StudyResult::LevelIndex(float oversold) const {
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // Levels are matched by exact float equality, so the value passed must equal the stored one.
    if (levels[i].oversold == oversold) return static_cast<int>(i);
  }
  return -1;
}

std::vector<StudyPass> DayPasses(const StudyResult& result, int levelIndex, int slot) {
  auto [first, last] = std::equal_range(result.passes.begin(), result.passes.end(), slot, SlotOrder{});
  std::vector<StudyPass> passes;
  for (auto pass = first; pass != last; ++pass) {
    if (!result.PassesAt(*pass, levelIndex)) continue;
    passes.push_back(*pass);
    // Passes are renumbered from 1 among those kept at this level, as that day's result file
    // numbers them.
    passes.back().entry.number = static_cast<int>(passes.size());
    if (pass->stock >= 0) passes.back().entry.name = result.names[static_cast<std::size_t>(pass->stock)];
  }
  return passes;
}

}  // namespace kestrova
