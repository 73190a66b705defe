/*
 * Turns per-stock figures into a study's summaries of counts, percentages and medians.
 * MedianFinder takes the values twice in the same order. Count tallies each value in the bucket of
 * a 32-bit key's leading bits. Aim finds the buckets holding the middle ranks and the float bounds
 * around them. Keep stores only the values in those buckets, and Median selects among them.
 * BinnedMedian and BarsCount read their medians from cumulative bin counts after one pass.
 * CourseTally and PhaseTallies fan each figure out to these medians, with Merge before Aim and
 * AddKept after Keep.
 */
#include "screening/study_tally.h"

namespace kestrova {

// With 11 bucket bits there are 2048 buckets and shift_ is 21, so a key's top 11 bits pick its
// bucket.
MedianFinder::MedianFinder(int bucketBits) : shift_(32 - bucketBits), counts_(std::size_t{1} << bucketBits) {}

void MedianFinder::Merge(const MedianFinder& other) {
  for (std::size_t i = 0; i < counts_.size(); ++i) counts_[i] += other.counts_[i];
  total_ += other.total_;
}

// lowBucket_ holds rank (total_-1)/2 and highBucket_ holds rank total_/2, so for 5 values both
// hold rank 2, and for 4 values they hold ranks 1 and 2; below_ counts the values in earlier
// buckets.
void MedianFinder::Aim() {
  std::size_t seen = 0;
  lowBucket_ = highBucket_ = counts_.size();
  for (std::size_t i = 0; i < counts_.size() && highBucket_ == counts_.size(); ++i) {
    if (lowBucket_ == counts_.size() && seen + counts_[i] > (total_ - 1) / 2) {
      lowBucket_ = i;
      below_ = seen;
    }
    seen += counts_[i];
    if (seen > total_ / 2) highBucket_ = i;
  }
  // With no values counted neither bucket is found, so Keep keeps nothing.
  if (highBucket_ == counts_.size()) return;
  // seen now runs through highBucket_, so this is exactly the count of values in
  // lowBucket_..highBucket_.
  kept_.reserve(seen - below_);
  // Bounds just outside the lowest key of lowBucket_ and the highest key of highBucket_ (all
  // shift_ low bits set), so Keep's product test drops only values that are surely outside.
  lowest_ = FloatBeside(static_cast<uint32_t>(lowBucket_) << shift_, -1);
  highest_ = FloatBeside((static_cast<uint32_t>(highBucket_) << shift_) | ((uint32_t{1} << shift_) - 1), 1);
}

void MedianFinder::AddKept(const MedianFinder& other) {
  kept_.insert(kept_.end(), other.kept_.begin(), other.kept_.end());
}

double MedianFinder::Median() {
  if (total_ == 0) return 0;
  // kept_ begins at rank below_, so rank total_/2 sits at index total_/2 - below_; for even totals
  // this index is at least 1, since lowBucket_ holds rank total_/2-1.
  auto upper = kept_.begin() + static_cast<std::ptrdiff_t>(total_ / 2 - below_);
  std::nth_element(kept_.begin(), upper, kept_.end());
  if (total_ % 2 == 1) return *upper;
  // After nth_element every element before upper is no greater, so their largest is rank
  // total_/2-1.
  return (*upper + *std::max_element(kept_.begin(), upper)) / 2;
}

double MedianFinder::FloatBeside(uint32_t key, int direction) {
  // Undoes Bucket's key: a set top bit marks a non-negative float, otherwise the bits were
  // inverted.
  uint32_t bits = key >> 31 ? key & ~(uint32_t{1} << 31) : ~key;
  float single = std::bit_cast<float>(bits);
  double outside = direction * std::numeric_limits<double>::infinity();
  // Keys that decode to infinity or NaN give an unbounded side.
  if (!std::isfinite(single)) return outside;
  return std::nextafter(single, static_cast<float>(outside));
}

BinnedMedian::BinnedMedian() : counts_(kHighestStep - kLowestStep + 1) {}

void BinnedMedian::Merge(const BinnedMedian& other) {
  for (std::size_t i = 0; i < counts_.size(); ++i) counts_[i] += other.counts_[i];
  total_ += other.total_;
}

double BinnedMedian::Median() const {
  if (total_ == 0) return 0;
  // Two steps in hundredths, summed and divided by 200: steps 123 and 125 give 1.24.
  return static_cast<double>(StepAt((total_ - 1) / 2) + StepAt(total_ / 2)) / 200;
}

long BinnedMedian::StepAt(std::size_t rank) const {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < counts_.size(); ++i) {
    seen += counts_[i];
    if (seen > rank) return static_cast<long>(i) + kLowestStep;
  }
  return kHighestStep;
}

void BarsCount::Merge(const BarsCount& other) {
  for (std::size_t i = 0; i < counts_.size(); ++i) counts_[i] += other.counts_[i];
  total_ += other.total_;
}

double BarsCount::Median() const {
  if (total_ == 0) return 0;
  int upper = ValueAt(total_ / 2);
  // For 3, 5, 7, 9 bars the ranks 2 and 1 give (7 + 5) / 2 = 6.
  return total_ % 2 == 1 ? upper : (upper + ValueAt(total_ / 2 - 1)) / 2.0;
}

int BarsCount::ValueAt(int rank) const {
  int seen = 0;
  for (std::size_t i = 0; i < counts_.size(); ++i) {
    seen += counts_[i];
    if (seen > rank) return static_cast<int>(i);
  }
  return 0;
}

// 3 of 8 gives 37.5.
double Percent(int part, int whole) { return whole == 0 ? 0 : 100.0 * part / whole; }

CourseFigures FiguresOf(const StudyPass& pass) {
  return FiguresOf(pass.HasLater(), {pass.entry.close, pass.later, pass.moves}, pass.listedSlot);
}

template <typename Median>
void CourseTally<Median>::Merge(const CourseTally& other) {
  count_ += other.count_;
  successes_ += other.successes_;
  reach5_ += other.reach5_;
  reach10_ += other.reach10_;
  nearReach5_ += other.nearReach5_;
  nearReach10_ += other.nearReach10_;
  for (std::size_t h = 0; h < kHorizons; ++h) above_[h] += other.above_[h];
  // Each median must have as many buckets as its counterpart.
  for (std::size_t m = 0; m < kMedians; ++m) medians_[m].Merge(other.medians_[m]);
  bars_.Merge(other.bars_);
}

template <typename Median>
void CourseTally<Median>::Aim() {
  for (Median& median : medians_) median.Aim();
}

template <typename Median>
void CourseTally<Median>::AddKept(const CourseTally& other) {
  for (std::size_t m = 0; m < kMedians; ++m) medians_[m].AddKept(other.medians_[m]);
}

template <typename Median>
StudySummary CourseTally<Median>::Summary(int days) {
  StudySummary summary{days,
                       count_,
                       Percent(successes_, count_),
                       Percent(reach5_, count_),
                       Percent(reach10_, count_),
                       medians_[0].Median(),
                       bars_.Median()};
  for (std::size_t h = 0; h < kHorizons; ++h) {
    summary.medianReturnPct[h] = medians_[1 + h].Median();
    summary.aboveShare[h] = Percent(above_[h], count_);
  }
  summary.medianNearGainPct = medians_[kNearGainMedian].Median();
  summary.nearReach5Share = Percent(nearReach5_, count_);
  summary.nearReach10Share = Percent(nearReach10_, count_);
  summary.medianDropPct = medians_[kDropMedian].Median();
  return summary;
}

StudySummary Summarize(const std::vector<CourseFigures>& figures, int days) {
  // The same vector is passed twice in the same order, as MedianFinder needs.
  CourseTally<MedianFinder> tally(MedianFinder{kFewBuckets});
  for (const CourseFigures& f : figures) tally.Count(f);
  tally.Aim();
  for (const CourseFigures& f : figures) tally.Keep(f);
  return tally.Summary(days);
}

std::array<int, 2> CountPhaseDays(const std::vector<StudyDay>& days) {
  std::array<int, 2> count{};
  for (const StudyDay& day : days) ++count[PhaseIndex(&day.phase)];
  return count;
}

template <typename Median>
PhaseTallies<Median>::PhaseTallies(const Median& median) : sets_(2, CourseTally<Median>(median)) {}

template <typename Median>
void PhaseTallies<Median>::Merge(const PhaseTallies& other) {
  for (std::size_t i = 0; i < 2; ++i) sets_[i].Merge(other.sets_[i]);
}

template <typename Median>
void PhaseTallies<Median>::Aim() {
  // The third set is the bottom-zone set plus the rebound set. A second Aim would append a fourth
  // set, and Merge after Aim leaves the third set out.
  sets_.push_back(sets_[0]);
  sets_[2].Merge(sets_[1]);
  for (CourseTally<Median>& set : sets_) set.Aim();
}

template <typename Median>
void PhaseTallies<Median>::AddKept(const PhaseTallies& other) {
  for (std::size_t i = 0; i < sets_.size(); ++i) sets_[i].AddKept(other.sets_[i]);
}

template <typename Median>
PhaseSummaries PhaseTallies<Median>::Summaries(const std::array<int, 2>& days) {
  return {sets_[0].Summary(days[0]), sets_[1].Summary(days[1]), AllDaysSummary(days)};
}

template <typename Median>
StudySummary PhaseTallies<Median>::AllDaysSummary(const std::array<int, 2>& days) {
  return sets_[2].Summary(days[0] + days[1]);
}

template <typename Tallies>
void AddLevelsBelow(std::vector<Tallies>& levels, std::size_t last) {
  // Ascending order lets each level take one already-summed neighbour: counts 2, 3, 4 become 2, 5,
  // 9.
  for (std::size_t l = 1; l <= last; ++l) levels[l].Merge(levels[l - 1]);
}

// These instantiations match the extern declarations in the header.
template class CourseTally<MedianFinder>;
template class CourseTally<BinnedMedian>;
template class PhaseTallies<MedianFinder>;
template class PhaseTallies<BinnedMedian>;
template void AddLevelsBelow(std::vector<PhaseTallies<MedianFinder>>& levels, std::size_t last);
template void AddLevelsBelow(std::vector<PhaseTallies<BinnedMedian>>& levels, std::size_t last);
template void AddLevelsBelow(std::vector<CourseTally<BinnedMedian>>& levels, std::size_t last);

}  // namespace kestrova
