#include <gtest/gtest.h>

#include <random>

#include "bars_fixture.h"
#include "indicators/primitives.h"

namespace kestrova {
namespace {

using namespace testing;  // the fixtures of kestrova::testing

constexpr float kTwoTo24 = 16777216.f;  // above it a float cannot hold every whole number

// Every primitive writes exactly its own slots and leaves the others as they were.
TEST(Primitives, WriteExactlyTheirSlots) {
  struct Case {
    const char* what;
    int firstBar, lastBar;
    std::function<void(Series&, const BarSeries&)> run;
    std::vector<int> written;
  };
  const Series ones = [] {
    Series s;
    s.fill(1);
    return s;
  }();
  const Case cases[] = {
      {"MovingSum runs to 300 past LastBar", 1, 250, [&](Series& o, const BarSeries&) { MovingSum(20, o, ones); },
       SlotRange(20, 300)},
      {"CostAverage 13 from slot 1", 1, 300, [](Series& o, const BarSeries& b) { CostAverage(13, o, b); },
       SlotRange(13, 300)},
      {"CostAverage 13 from slot 5", 5, 300, [](Series& o, const BarSeries& b) { CostAverage(13, o, b); },
       SlotRange(17, 300)},
      {"CostAverage ends at LastBar", 5, 200, [](Series& o, const BarSeries& b) { CostAverage(13, o, b); },
       SlotRange(17, 200)},
      {"CostAverage 50 too short", 250, 298, [](Series& o, const BarSeries& b) { CostAverage(50, o, b); }, {}},
      {"CostAverage 50 just long enough",
       250,
       299,
       [](Series& o, const BarSeries& b) { CostAverage(50, o, b); },
       {299}},
      {"Smooth 13", 1, 300, [&](Series& o, const BarSeries& b) { Smooth(13, ones, o, 2, 12, b); }, SlotRange(13, 300)},
      {"Smooth seed after 300", 260, 300, [&](Series& o, const BarSeries& b) { Smooth(50, ones, o, 2, 12, b); }, {}},
      {"Smooth seed after LastBar",
       240,
       280,
       [&](Series& o, const BarSeries& b) { Smooth(50, ones, o, 2, 12, b); },
       {289}},
      {"CostGap 4/13", 1, 300, [](Series& o, const BarSeries& b) { CostGap(o, 4, 13, b); }, SlotRange(13, 300)},
      {"CostGap 9/26 from slot 7", 7, 290, [](Series& o, const BarSeries& b) { CostGap(o, 9, 26, b); },
       SlotRange(32, 290)},
      {"CostGap without a long line", 1, 10, [](Series& o, const BarSeries& b) { CostGap(o, 4, 13, b); }, {13}},
  };
  for (const Case& c : cases) {
    BarSeries bars = WavyBars(c.firstBar, c.lastBar);
    Series output = MarkedSeries();
    c.run(output, bars);
    EXPECT_EQ(WrittenSlots(output), c.written) << c.what;
  }
}

TEST(MovingSum, AddsTheLastNValues) {
  Series input{};
  for (int i = 1; i <= kSlots; ++i) input[i] = static_cast<float>(i);
  Series output = MarkedSeries();
  MovingSum(3, output, input);
  EXPECT_EQ(output[2], kUntouched);
  EXPECT_EQ(output[3], 6);
  EXPECT_EQ(output[4], 9);
  EXPECT_EQ(output[300], 897);
}

// The sum is a float updated term by term, from the first window on: a small value added to a huge
// one is lost, and stays lost after the huge one has left the window.
TEST(MovingSum, CarriesTheRoundingOfEveryUpdate) {
  Series input{};
  input[1] = kTwoTo24;
  input[2] = 1;
  input[3] = 1;
  Series output = MarkedSeries();
  MovingSum(3, output, input);
  EXPECT_EQ(output[3], kTwoTo24);  // a double sum would give 2^24 + 2
  EXPECT_EQ(output[4], 0);         // the window 1, 1, 0
  EXPECT_EQ(output[5], -1);        // the window 1, 0, 0
  EXPECT_EQ(output[6], -2);
  EXPECT_EQ(output[300], -2);
}

// On ordinary prices every stored sum is one rounded update of the one before, and therefore differs
// in places from a sum of its window made afresh.
TEST(MovingSum, EachSumIsOneRoundedUpdateOfThePrevious) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> cents(50000, 500000);
  Series input{};
  for (int i = 1; i <= kSlots; ++i) input[i] = static_cast<float>(cents(random) / 100.0);
  Series output{};
  MovingSum(20, output, input);
  int differsFromFreshSum = 0;
  for (int j = 21; j <= kSlots; ++j) {
    EXPECT_EQ(output[j], static_cast<float>(static_cast<double>(output[j - 1]) - input[j - 20] + input[j])) << j;
    double fresh = 0;
    for (int k = j - 19; k <= j; ++k) fresh += input[k];
    if (output[j] != static_cast<float>(fresh)) ++differsFromFreshSum;
  }
  EXPECT_GT(differsFromFreshSum, 20);
}

TEST(CostAverage, IsTheVolumeWeightedClose) {
  std::vector<float> closes = {100, 110, 120};
  std::vector<double> volumes = {1, 2, 1};
  BarSeries bars = MakeBars(
      1, 3, [&](int i) { return closes[i - 1]; }, [&](int i) { return volumes[i - 1]; });
  Series output = MarkedSeries();
  CostAverage(3, output, bars);
  EXPECT_EQ(output[3], 110);  // 440 / 4
}

// Both sums are floats: a huge early volume swallows the small ones after it, and once it leaves the
// window the sums keep what was lost. Closes of 10 then give a cost of 42.
TEST(CostAverage, CarriesTheRoundingOfEveryUpdate) {
  BarSeries bars = MakeBars(
      1, 6, [](int) { return 10.f; }, [](int i) { return i == 1 ? kTwoTo24 : 1.0; });
  Series output = MarkedSeries();
  CostAverage(3, output, bars);
  EXPECT_EQ(output[3], 10.f + 0x1p-19f);  // w rounded up to 167772192, v stayed 2^24
  EXPECT_EQ(output[4], 42);
  EXPECT_EQ(output[6], 42);
}

TEST(CostAverage, AZeroVolumeSumKeepsTheSlot) {
  BarSeries bars = MakeBars(
      1, 5, [](int) { return 10.f; }, [](int i) { return i == 1 ? 1.0 : 0.0; });
  Series output = MarkedSeries();
  CostAverage(1, output, bars);
  EXPECT_EQ(output[1], 10);
  EXPECT_EQ(output[2], kUntouched);
  EXPECT_EQ(output[5], kUntouched);
}

TEST(RawElasticity, MeasuresTheHighAboveTheCostAndTheLowOtherwise) {
  BarSeries bars;
  bars.LastBar = 3;
  Series cost{};
  cost[1] = 100;  // close above the cost: the high
  bars.AdjClose[1] = 104, bars.AdjHigh[1] = 106, bars.AdjLow[1] = 98;
  cost[2] = 100;  // close equal to the cost: the low
  bars.AdjClose[2] = 100, bars.AdjHigh[2] = 103, bars.AdjLow[2] = 95;
  cost[3] = 0;
  bars.AdjClose[3] = 100, bars.AdjHigh[3] = 103, bars.AdjLow[3] = 95;
  Series output = MarkedSeries();
  RawElasticity(1, cost, output, bars);
  EXPECT_EQ(output[1], 6);
  EXPECT_EQ(output[2], -5);
  EXPECT_EQ(output[3], kUntouched);
}

// The loop starts at slot N, not where the cost line starts: a cost left by an earlier computation
// in between is used.
TEST(RawElasticity, UsesWhateverTheCostHoldsFromSlotN) {
  BarSeries bars = MakeBars(5, 40, [](int) { return 100.f; });
  Series cost{};
  cost[12] = cost[13] = cost[41] = 99;  // left by an earlier series
  for (int i = 17; i <= 40; ++i) cost[i] = 100;
  Series output = MarkedSeries();
  RawElasticity(13, cost, output, bars);
  std::vector<int> expected = {13};
  for (int i = 17; i <= 40; ++i) expected.push_back(i);
  EXPECT_EQ(WrittenSlots(output), expected);
  EXPECT_EQ(output[13], static_cast<float>((102.0 - 99) / 99 * 100));  // the close lies above the cost
}

TEST(Smooth, MovesAFixedShareTowardsEachNewValue) {
  BarSeries bars;
  bars.FirstBar = 1;
  bars.LastBar = 3;
  Series input{};
  input[2] = input[3] = 13;
  Series output = MarkedSeries();
  Smooth(1, input, output, 2, 12, bars);
  EXPECT_EQ(output[1], 0);
  EXPECT_EQ(output[2], 2);
  EXPECT_EQ(output[3], 3.69230771f);
}

TEST(Smooth, SeedsAfterLastBarFromTheInput) {
  BarSeries bars = WavyBars(240, 280);
  Series input{};
  input[289] = 4.5f;
  Series output = MarkedSeries();
  Smooth(50, input, output, 2, 12, bars);
  EXPECT_EQ(output[289], 4.5f);
}

TEST(CostGap, StartsWithTheUnsmoothedGapAndMovesAThirdOfTheWay) {
  BarSeries bars = WavyBars(1, 300);
  bars.OpenRaw[100] = bars.CloseRaw[100] = 0;  // a bar without data: the gap there is 0
  Series shortCost{}, longCost{};
  CostAverage(4, shortCost, bars);
  CostAverage(13, longCost, bars);
  Series output = MarkedSeries();
  CostGap(output, 4, 13, bars);
  EXPECT_EQ(output[13], static_cast<float>((static_cast<double>(shortCost[13]) - longCost[13]) / longCost[13] * 100));
  EXPECT_NE(output[13], 0);
  double before = output[99];
  EXPECT_EQ(output[100], static_cast<float>((0 - before) * 1 / 3 + before));
}

}  // namespace
}  // namespace kestrova
