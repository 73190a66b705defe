/*
 * Computes running sums, volume-weighted cost averages, elasticities and exponential smoothing,
 * each writing one Series by slot up to LastBar, except MovingSum, which runs to kSlots. Every
 * running sum is kept in single precision but updated in double and rounded once per step, so
 * results follow that exact rounding order.
 */
#include "indicators/primitives.h"

namespace kestrova {

namespace {

// One update of a single-precision running sum: evaluated in double, rounded once when stored.
float AddToSum(float sum, double add) { return static_cast<float>(static_cast<double>(sum) + add); }
float SlideSum(float sum, double leaving, double entering) {
  return static_cast<float>(static_cast<double>(sum) - leaving + entering);
}

// The closing value of a bar weighted by its volume, in double precision.
double WeightedClose(const BarSeries& bars, int slot) {
  return static_cast<double>(bars.AdjClose[slot]) * bars.Volume[slot];
}

// (x - base) / base x 100 from the stored values, rounded once.
float PercentFrom(float x, float base) { return static_cast<float>((static_cast<double>(x) - base) / base * 100); }

}  // namespace

void MovingSum(int n, Series& output, const Series& input) {
  float sum = 0;
  // The first sum, of slots 1..n, lands at slot n whatever FirstBar is.
  for (int k = 1; k <= n; ++k) sum = AddToSum(sum, input[k]);
  output[n] = sum;
  for (int j = n + 1; j <= kSlots; ++j) {
    sum = SlideSum(sum, input[j - n], input[j]);
    output[j] = sum;
  }
}

void CostAverage(int n, Series& output, const BarSeries& bars) {
  const int firstBar = static_cast<int>(bars.FirstBar);
  const int lastBar = static_cast<int>(bars.LastBar);
  // With fewer than n bars, the output is left untouched.
  if (firstBar - 1 + n > lastBar) return;
  float volumeSum = 0;
  float weightedSum = 0;
  for (int k = firstBar; k <= firstBar + n - 1; ++k) {
    volumeSum = AddToSum(volumeSum, bars.Volume[k]);
    weightedSum = AddToSum(weightedSum, WeightedClose(bars, k));
  }
  output[firstBar + n - 1] = static_cast<float>(static_cast<double>(weightedSum) / volumeSum);
  for (int j = firstBar + n; j <= lastBar; ++j) {
    volumeSum = SlideSum(volumeSum, bars.Volume[j - n], bars.Volume[j]);
    weightedSum = SlideSum(weightedSum, WeightedClose(bars, j - n), WeightedClose(bars, j));
    // A zero volume sum keeps the slot's earlier value.
    if (volumeSum != 0) output[j] = static_cast<float>(static_cast<double>(weightedSum) / volumeSum);
  }
}

void RawElasticity(int n, const Series& cost, Series& output, const BarSeries& bars) {
  const int lastBar = static_cast<int>(bars.LastBar);
  for (int i = n; i <= lastBar; ++i) {
    if (cost[i] == 0) continue;
    // Takes the high when the close is above the cost and the low otherwise: cost 100, close 104
    // and high 106 give 6.
    float x = cost[i] < bars.AdjClose[i] ? bars.AdjHigh[i] : bars.AdjLow[i];
    output[i] = PercentFrom(x, cost[i]);
  }
}

void Smooth(int n, const Series& input, Series& output, double a, double b, const BarSeries& bars) {
  const int seed = n + static_cast<int>(bars.FirstBar) - 1;
  if (seed > kSlots) return;
  const int lastBar = static_cast<int>(bars.LastBar);
  output[seed] = input[seed];
  for (int i = seed + 1; i <= lastBar; ++i) {
    double previous = output[i - 1];
    // The factor is a / (b + 1): 2/13 for (2, 12) and 1/3 for (1, 2). With a previous value of 10,
    // an input of 16 and a factor of 1/3, the result is 12.
    output[i] = static_cast<float>((static_cast<double>(input[i]) - previous) * a / (b + 1) + previous);
  }
}

void CostGap(Series& output, int s, int l, const BarSeries& bars) {
  Series shortCost{}, longCost{}, gap{};
  CostAverage(s, shortCost, bars);
  CostAverage(l, longCost, bars);
  const int lastBar = static_cast<int>(bars.LastBar);
  for (int k = l; k <= lastBar; ++k) {
    bool holdsData = bars.OpenRaw[k] != 0 || bars.CloseRaw[k] != 0;
    // Bars whose raw open and close are both 0, or whose long cost is 0, leave the gap at 0, and
    // that 0 still enters the smoothing.
    if (holdsData && longCost[k] != 0) gap[k] = PercentFrom(shortCost[k], longCost[k]);
  }
  Smooth(l, gap, output, 1, 2, bars);
}

}  // namespace kestrova
