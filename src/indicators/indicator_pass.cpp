/*
 * Runs a fixed chain of cost lines, elasticities and cost gaps over the bars. When enough history
 * is loaded, it then classifies each bar into small float codes, each comparing a series with its
 * earlier values or with another series. Each indicator call reads what the call before it wrote.
 * ClassifyBar must run over ascending slots because the dead-cross count looks back at codes
 * already written.
 */
#include "indicators/indicator_pass.h"

#include "indicators/primitives.h"

namespace kestrova {

namespace {

// The code values of the state series; no rule gives 2.
constexpr float kUnchanged = 0;
// Step, turn and position codes share the values 1 and 3, so a code only has meaning together with
// the series it is stored in.
constexpr float kRising = 1;  // step and turn codes; the body code: closed above the open
constexpr float kFalling = 3;
constexpr float kTurnedUp = 4;
constexpr float kTurnedDown = 5;
constexpr float kCrossedAbove = 1;  // position codes
constexpr float kCrossedBelow = 3;
constexpr float kAbove = 4;
constexpr float kBelow = 5;

// Whole bars of history that the pass needs before it classifies any bar.
constexpr int kClassifiedHistory = 52;
constexpr int kFirstClassifiedOffset = 13;

float StepCode(float before, float now) {
  if (before < now) return kRising;
  if (before > now) return kFalling;
  return kUnchanged;
}

float TurnCode(const Series& s, int i) {
  // Checks for a trough or peak at i - 1: the values 5, 3, 4 give kTurnedUp. Otherwise the code is
  // the plain step from i - 1 to i.
  if (s[i - 2] > s[i - 1] && s[i - 1] < s[i]) return kTurnedUp;
  if (s[i - 2] < s[i - 1] && s[i - 1] > s[i]) return kTurnedDown;
  return StepCode(s[i - 1], s[i]);
}

float PositionCode(const Series& a, const Series& b, int i) {
  // A cross needs strict opposite sides on both bars, so equal values at i - 1 give kAbove or
  // kBelow instead.
  if (a[i - 1] < b[i - 1] && a[i] > b[i]) return kCrossedAbove;
  if (a[i - 1] > b[i - 1] && a[i] < b[i]) return kCrossedBelow;
  if (a[i] > b[i]) return kAbove;
  if (a[i] < b[i]) return kBelow;
  return kUnchanged;
}

// Bars since the short cost line last crossed below the middle one, counting that bar as 1; 0 while
// the short line has crossed above or stands above.
float BarsSinceDeadCross(const Series& crossCostShortMid, int p) {
  float now = crossCostShortMid[p];
  if (now == kCrossedAbove || now == kAbove) return 0;
  // A cross below at slot 40 that is still below at 43 gives 43 - 40 + 1 = 4. If no cross below
  // appears in slots 1..p, the count is 0.
  for (int j = p; j >= 1; --j) {
    if (crossCostShortMid[j] == kCrossedBelow) return static_cast<float>(p - j + 1);
  }
  return 0;
}

}  // namespace

void ClassifyBar(int slot, const BarSeries& bars, const IndicatorSeries& ind, StateCodes& codes) {
  codes.CrossRawElasticShort[slot] = PositionCode(ind.RawElasticShort, ind.ElasticShort, slot);
  codes.DirElasticShort[slot] = TurnCode(ind.ElasticShort, slot);
  codes.DirElasticMid[slot] = TurnCode(ind.ElasticMid, slot);
  codes.DirElasticLong[slot] = TurnCode(ind.ElasticLong, slot);
  codes.DirMShort[slot] = TurnCode(ind.MShort, slot);
  codes.DirMMid[slot] = TurnCode(ind.MMid, slot);
  codes.CrossCostShortMid[slot] = PositionCode(ind.CostShort, ind.CostMid, slot);
  codes.BarsSinceDeadCross[slot] = BarsSinceDeadCross(codes.CrossCostShortMid, slot);
  codes.CandleDir[slot] = StepCode(bars.AdjOpen[slot], bars.AdjClose[slot]);
  codes.DirAdjHigh[slot] = StepCode(bars.AdjHigh[slot - 1], bars.AdjHigh[slot]);
  codes.DirAdjLow[slot] = StepCode(bars.AdjLow[slot - 1], bars.AdjLow[slot]);
  codes.CrossElasticShortMid[slot] = PositionCode(ind.ElasticShort, ind.ElasticMid, slot);
  codes.CrossElasticMidLong[slot] = PositionCode(ind.ElasticMid, ind.ElasticLong, slot);
  codes.CrossElasticShortLong[slot] = PositionCode(ind.ElasticShort, ind.ElasticLong, slot);
}

void IndicatorPass(const BarSeries& bars, IndicatorSeries& ind, StateCodes& codes) {
  CostAverage(13, ind.CostShort, bars);
  RawElasticity(13, ind.CostShort, ind.RawElasticShort, bars);
  Smooth(13, ind.RawElasticShort, ind.ElasticShort, 2, 12, bars);
  CostAverage(26, ind.CostMid, bars);
  RawElasticity(26, ind.CostMid, ind.RawElasticMid, bars);
  Smooth(26, ind.RawElasticMid, ind.ElasticMid, 2, 12, bars);
  CostAverage(50, ind.CostLong, bars);
  RawElasticity(50, ind.CostLong, ind.RawElasticLong, bars);
  Smooth(50, ind.RawElasticLong, ind.ElasticLong, 2, 12, bars);
  CostGap(ind.MShort, 4, 13, bars);
  CostGap(ind.MMid, 9, 26, bars);
  // Only this code series is cleared, and the others keep what they held at slots that are not
  // classified.
  codes.BarsSinceDeadCross.fill(0);
  const int firstBar = static_cast<int>(bars.FirstBar);
  const int lastBar = static_cast<int>(bars.LastBar);
  // At least 53 bars are needed, counting FirstBar to LastBar inclusive. With fewer, the
  // indicators are still written but no bar is classified.
  if (firstBar + kClassifiedHistory > lastBar) return;
  // Classification starts 13 bars in, so the reads at i - 2 and i - 1 stay within the loaded bars.
  for (int slot = firstBar + kFirstClassifiedOffset; slot <= lastBar; ++slot) ClassifyBar(slot, bars, ind, codes);
}

}  // namespace kestrova
