#pragma once
// How the study tallies the stocks it follows: shares counted, medians found without sorting copies
// of the values. What is done once per value (counting and keeping it, and the figures of a stock) is
// defined here, so that the loops over every judged stock run it in place; the rest is in
// study_tally.cpp.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "screening/study.h"

namespace kestrova {

// The median of a set of values that is handed over twice in the same order: the first time every
// value is counted in the bucket of its leading bits, the second time only the values in the buckets
// of the middle ranks are kept. A large set thus needs no copy of its values.
class MedianFinder {
 public:
  explicit MedianFinder(int bucketBits);

  void Count(double value) {
    ++counts_[Bucket(value)];
    ++total_;
  }
  // Adds the counts of a finder of as many buckets.
  void Merge(const MedianFinder& other);
  // Between the two handings over: finds the buckets of the middle ranks and makes room for their values.
  void Aim();
  // Adds the values that a copy of this finder kept from other values; after Keep.
  void AddKept(const MedianFinder& other);
  void Keep(double value) {
    // Most values: no bucket to find. Whether a value lies below or above the middle is a toss-up
    // that the processor cannot foresee, so both sides are told by one sign: outside, both
    // differences have the same (exact) sign and the product is positive (or infinite); inside it is
    // not, or it is zero where it underflows, which the bucket then decides.
    if ((value - lowest_) * (value - highest_) > 0) return;
    std::size_t bucket = Bucket(value);
    if (bucket >= lowBucket_ && bucket <= highBucket_) kept_.push_back(value);
  }
  // The middle value, or the mean of the two middle values; 0 of no values.
  double Median();

 private:
  // The leading bits of a key that orders as the values do. The key is that of the value rounded to
  // single precision: rounding keeps the order and leaves more of the bits for the fraction, so that
  // the buckets of the middle ranks hold few values.
  std::size_t Bucket(double value) const {
    constexpr double kLargest = std::numeric_limits<float>::max();
    auto single = static_cast<float>(std::clamp(value, -kLargest, kLargest));
    auto bits = std::bit_cast<uint32_t>(single == 0 ? 0.0f : single);
    uint32_t key = bits >> 31 ? ~bits : bits | (uint32_t{1} << 31);
    return static_cast<std::size_t>(key >> shift_);
  }

  // The float of `key`, one step further in `direction` (-1 down, 1 up): every value whose bucket key
  // is `key` lies within it. Infinite where the key is no finite float.
  static double FloatBeside(uint32_t key, int direction);

  int shift_;
  std::vector<uint32_t> counts_;
  std::size_t total_ = 0, below_ = 0, lowBucket_ = 0, highBucket_ = 0;
  double lowest_ = 0, highest_ = -1;  // the values that Keep looks at more closely
  std::vector<double> kept_;
};

// Buckets for the market of many days, and for one day's stocks or a set of passes. The market's
// counts of its five medians stay small enough for the processor's nearer caches: more buckets keep
// fewer middle values but make every count slower.
constexpr int kManyBuckets = 12;
constexpr int kFewBuckets = 11;

// The median of values counted in steps of 0.01 (a value in the step of its nearest hundredth, one
// beyond -100 or 300 in the outermost step), handed over once: exact to the two decimals that the
// tables show unless the two middle values lie in different steps. It needs no values kept, so it
// pools any number of days.
class BinnedMedian {
 public:
  BinnedMedian();

  void Count(double value) {
    ++counts_[static_cast<std::size_t>(Step(value) - kLowestStep)];
    ++total_;
  }
  void Merge(const BinnedMedian& other);
  void Aim() {}
  void Keep(double) {}
  void AddKept(const BinnedMedian&) {}
  double Median() const;

 private:
  static constexpr long kLowestStep = -10000, kHighestStep = 30000;
  // The nearest hundredth of a finite value (a half away from zero), within the outermost steps.
  static long Step(double value) {
    double hundredths = std::clamp(value * 100, double{kLowestStep}, double{kHighestStep});
    auto whole = static_cast<long>(hundredths);             // toward zero
    double rest = hundredths - static_cast<double>(whole);  // exact
    return whole + (rest >= 0.5) - (rest <= -0.5);
  }
  // The step of the value at `rank` (from 0) in ascending order.
  long StepAt(std::size_t rank) const;

  std::vector<uint32_t> counts_;
  std::size_t total_ = 0;
};

// The bars to the later high, 0..60, counted per value.
class BarsCount {
 public:
  void Add(int bars) {
    ++counts_[static_cast<std::size_t>(bars)];
    ++total_;
  }
  void Merge(const BarsCount& other);
  double Median() const;

 private:
  // The value at `rank` (from 0) in ascending order.
  int ValueAt(int rank) const;

  std::array<int, kLaterHighBars> counts_{};
  int total_ = 0;
};

// `part` of `whole` in percent; 0 of nothing.
double Percent(int part, int whole);

// The change from the day's close to a later price, in percent; no number when either is missing.
inline double ChangePct(float later, double close) { return (later - close) / close * 100; }

// The medians of a summary: the gain to the later high, the change to each later close, the gain to
// the near high and the change to the lowest low.
constexpr std::size_t kMedians = kHorizons + 3;
constexpr std::size_t kNearGainMedian = kHorizons + 1;
constexpr std::size_t kDropMedian = kMedians - 1;

// What one judged stock or pass adds to a tally.
struct CourseFigures {
  bool hasLater = false;
  bool success = false;
  std::array<bool, kHorizons> above{};
  std::array<double, kMedians> changes{};  // no number where the stock has none
  int bars = 0;
};

inline CourseFigures FiguresOf(bool hasLater, const LaterCourse& course, int listedSlot) {
  CourseFigures figures;
  if (!(figures.hasLater = hasLater)) return figures;
  double close = course.close;
  figures.success = course.later.high > course.close;
  figures.changes[0] = ChangePct(course.later.high, close);
  for (std::size_t h = 0; h < kHorizons; ++h) {
    figures.above[h] = course.moves.closeAfter[h] > course.close;
    figures.changes[1 + h] = ChangePct(course.moves.closeAfter[h], close);
  }
  figures.changes[kNearGainMedian] = ChangePct(course.moves.nearHigh, close);
  figures.changes[kDropMedian] = ChangePct(course.moves.lowest, close);
  figures.bars = course.later.slot - listedSlot - 1;
  return figures;
}

// A pass's figures, as those of its course among the judged stocks of its day.
CourseFigures FiguresOf(const StudyPass& pass);

// The figures of a set of stocks that went on from their close to a later high, handed over twice
// (Count, then Aim, then Keep) or, with binned medians, once. A stock without a later high, or whose
// gain is no number (a close of 0 in a broken file), counts but shows no gain; the same holds for
// each later close and the lowest low.
template <typename Median>
class CourseTally {
 public:
  explicit CourseTally(const Median& median) : medians_(kMedians, median) {}

  void Count(const CourseFigures& figures) {
    ++count_;
    if (!figures.hasLater) return;
    successes_ += figures.success;
    for (std::size_t m = 0; m < kMedians; ++m) {
      if (std::isfinite(figures.changes[m])) medians_[m].Count(figures.changes[m]);
    }
    for (std::size_t h = 0; h < kHorizons; ++h) above_[h] += figures.above[h] && std::isfinite(figures.changes[1 + h]);
    double nearPct = figures.changes[kNearGainMedian];
    nearReach5_ += nearPct >= 5;
    nearReach10_ += nearPct >= 10;
    double gainPct = figures.changes[0];
    if (!std::isfinite(gainPct)) return;
    reach5_ += gainPct >= 5;
    reach10_ += gainPct >= 10;
    bars_.Add(figures.bars);
  }
  // Adds what another tally counted; before Aim.
  void Merge(const CourseTally& other);
  void Aim();
  void Keep(const CourseFigures& figures) {
    if (!figures.hasLater) return;
    for (std::size_t m = 0; m < kMedians; ++m) {
      if (std::isfinite(figures.changes[m])) medians_[m].Keep(figures.changes[m]);
    }
  }
  void AddKept(const CourseTally& other);
  StudySummary Summary(int days);

 private:
  int count_ = 0, successes_ = 0, reach5_ = 0, reach10_ = 0, nearReach5_ = 0, nearReach10_ = 0;
  std::array<int, kHorizons> above_{};
  std::vector<Median> medians_;
  BarsCount bars_;
};

// The summary of a small set, handed over twice from memory.
StudySummary Summarize(const std::vector<CourseFigures>& figures, int days);

// The bottom-zone days, then the rebound days.
std::array<int, 2> CountPhaseDays(const std::vector<StudyDay>& days);

// The tallies of the bottom-zone days, the rebound days and all days.
template <typename Median>
class PhaseTallies {
 public:
  // The two phases; all days only once counted (Aim).
  explicit PhaseTallies(const Median& median);

  void Count(MarketPhase phase, const CourseFigures& figures) { sets_[Index(phase)].Count(figures); }
  // Adds what another tally of the same phases counted; before Aim.
  void Merge(const PhaseTallies& other);
  // Once, after the counting: all days are the two phases together.
  void Aim();
  // Keeps the figures for all days, and for their phase unless `allDaysOnly`.
  void Keep(MarketPhase phase, const CourseFigures& figures, bool allDaysOnly = false) {
    if (!allDaysOnly) sets_[Index(phase)].Keep(figures);
    sets_[2].Keep(figures);
  }
  // Adds what a copy of these tallies, aimed alike, kept of other stocks.
  void AddKept(const PhaseTallies& other);
  // After Aim and the second handing over; `days` counts the bottom-zone days, then the rebound days.
  PhaseSummaries Summaries(const std::array<int, 2>& days);
  // The summary of all days alone, which is all that Keep kept with `allDaysOnly`.
  StudySummary AllDaysSummary(const std::array<int, 2>& days);

 private:
  static std::size_t Index(MarketPhase phase) { return PhaseIndex(&phase); }
  std::vector<CourseTally<Median>> sets_;
};

// Tallies of nested levels, each pass counted at the lowest level it holds at: each level up to
// `last` adds the counts of the levels below it, so that it counts every pass it holds; before Aim.
template <typename Tallies>
void AddLevelsBelow(std::vector<Tallies>& levels, std::size_t last);

// The study's tallies take exact medians of a study's own days and binned ones of a pooled history.
extern template class CourseTally<MedianFinder>;
extern template class CourseTally<BinnedMedian>;
extern template class PhaseTallies<MedianFinder>;
extern template class PhaseTallies<BinnedMedian>;
extern template void AddLevelsBelow(std::vector<PhaseTallies<MedianFinder>>& levels, std::size_t last);
extern template void AddLevelsBelow(std::vector<PhaseTallies<BinnedMedian>>& levels, std::size_t last);
extern template void AddLevelsBelow(std::vector<CourseTally<BinnedMedian>>& levels, std::size_t last);

}  // namespace kestrova
