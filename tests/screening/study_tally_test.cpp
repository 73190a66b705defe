#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "screening/study_tally.h"

namespace kestrova {
namespace {

// The median of values handed over twice equals that of the sorted values, for sets with many equal
// values, values of both signs, values too large for single precision, and sets of one or two.
TEST(MedianFinder, EqualsTheMiddleOfTheSortedValues) {
  std::mt19937 random(5);
  std::vector<std::vector<double>> sets = {{3.5}, {-1, 2}, {0, -0.0, 0, 1e300, -1e300}};
  for (int size : {7, 100, 5001}) {
    std::vector<double>& values = sets.emplace_back();
    for (int i = 0; i < size; ++i) {
      double value = (static_cast<double>(random() % 4001) - 2000) / (random() % 3 == 0 ? 7.0 : 100.0);
      values.push_back(random() % 5 == 0 ? std::round(value) : value);
    }
  }
  for (int bits : {kFewBuckets, kManyBuckets}) {
    for (const std::vector<double>& values : sets) {
      MedianFinder finder(bits);
      for (double value : values) finder.Count(value);
      finder.Aim();
      for (double value : values) finder.Keep(value);
      std::vector<double> sorted = values;
      std::sort(sorted.begin(), sorted.end());
      std::size_t n = sorted.size();
      double expected = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
      EXPECT_EQ(finder.Median(), expected) << values.size() << " values, " << bits << " bits";
    }
  }
}

// Pooled medians count each value in the step of its nearest hundredth, a half away from zero, and
// values beyond -100 and 300 in the outermost steps.
TEST(BinnedMedian, TakesTheNearestHundredth) {
  struct Case {
    double value, median;
  };
  for (Case c : std::vector<Case>{
           {0.125, 0.13}, {-0.125, -0.13}, {0.124, 0.12}, {-0.0049, 0}, {2.5, 2.5}, {-250, -100}, {1e9, 300}}) {
    BinnedMedian median;
    median.Count(c.value);
    EXPECT_DOUBLE_EQ(median.Median(), c.median) << c.value;
  }
}

}  // namespace
}  // namespace kestrova
