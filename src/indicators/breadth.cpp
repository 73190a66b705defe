/*
 * Loads the kRisingCode and kFallingCode series into separate price arrays and takes 20-bar moving
 * sums of their closes. It writes their percentage ratio only where the falling sum is positive.
 */
#include "indicators/breadth.h"

#include "data/bar_series.h"
#include "indicators/primitives.h"
#include "market/codes.h"

namespace kestrova {

namespace {

constexpr int kSumLength = 20;

}  // namespace

std::vector<int> ComputeBreadthRatio(const std::string& dataDir, int16_t timeFrame, Series& breadth, BarSeries& bars,
                                     const Store& store) {
  PriceArrays numerator, denominator;
  LoadSeriesInto(dataDir, timeFrame, kRisingCode, numerator, bars, store);
  LoadSeriesInto(dataDir, timeFrame, kFallingCode, denominator, bars, store);
  Series a{}, d{};
  MovingSum(kSumLength, a, numerator.Close);
  MovingSum(kSumLength, d, denominator.Close);
  std::vector<int> written;
  const int lastBar = static_cast<int>(bars.LastBar);
  for (int v = kSumLength; v <= lastBar; ++v) {
    // Zero, negative and NaN sums are skipped alike, and they leave breadth[v] as it was.
    if (!(d[v] > 0)) continue;
    breadth[v] = static_cast<float>(static_cast<double>(a[v]) / d[v] * 100);
    written.push_back(v);
  }
  return written;
}

}  // namespace kestrova
