#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

#include "bars_fixture.h"
#include "indicators/oscillators.h"

namespace kestrova {
namespace {

using namespace testing;  // the fixtures of kestrova::testing

// A series holding `closes` in slots 1, 2, ...
Series Closes(const std::vector<float>& closes) {
  Series s{};
  std::copy(closes.begin(), closes.end(), s.begin() + 1);
  return s;
}

// S = sum of (position - rank)^2 after ranking, as the RCI forms it.
int RankSquares(std::vector<float> closes) {
  int n = static_cast<int>(closes.size());
  std::vector<float> values(n + 1);
  std::vector<int> positions(n + 1);
  for (int j = 1; j <= n; ++j) values[j] = closes[j - 1], positions[j] = j;
  RankDescending(n, values.data(), positions.data());
  int s = 0;
  for (int k = 1; k <= n; ++k) s += (positions[k] - k) * (positions[k] - k);
  return s;
}

// Equal closes get distinct ranks in the order the sort leaves them; no averaged ranks.
TEST(Rci, RanksTheNineClosesAgainstTime) {
  struct Case {
    std::vector<float> closes;
    int s;
    float rci;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 240, 100},        {{9, 8, 7, 6, 5, 4, 3, 2, 1}, 0, -100},
      {{5, 5, 5, 5, 5, 5, 5, 5, 5}, 208, 73.333336f}, {{1, 1, 2, 2, 3, 3, 4, 4, 5}, 234, 95},
      {{1, 2, 3, 4, 5, 5, 7, 8, 9}, 240, 100},  // of two equal closes the later ranks higher
      {{3, 1, 4, 1, 5, 9, 2, 6, 5}, 184, 53.333332f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RankSquares(c.closes), c.s) << c.closes[0];
    EXPECT_EQ(RciSlot(9, Closes(c.closes), 9), c.rci) << c.closes[0];
  }
}

// The RCI of a window of distinct closes is read from counted ranks, of one with ties or NaN from the
// sort: both give what the sort's ranks give, whichever window and length.
TEST(Rci, CountedRanksAgreeWithTheSort) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::mt19937 random(7);
  std::uniform_real_distribution<float> price(100, 200);
  std::uniform_int_distribution<int> few(1, 4);
  for (int n : {2, 9, 16, 17, 40}) {
    for (int round = 0; round < 200; ++round) {
      std::vector<float> closes(n);
      for (float& close : closes) close = round % 4 == 1 ? static_cast<float>(few(random)) : price(random);
      if (round % 4 == 2) closes[round % n] = closes[(round + 1) % n];
      if (round % 4 == 3) closes[round % n] = nan;
      double scale = static_cast<double>(n) * (static_cast<double>(n) * n - 1);
      auto expected = static_cast<float>(-(1 - 6 * static_cast<double>(RankSquares(closes)) / scale) * 100);
      EXPECT_EQ(RciSlot(n, Closes(closes), n), expected) << n << " " << round;
    }
  }
}

TEST(RankDescending, SortsAndCarriesThePositions) {
  std::mt19937 random(3);
  std::uniform_int_distribution<int> small(1, 6);  // many ties
  for (int n : {1, 2, 3, 9, 40, 300}) {
    std::vector<float> original(n + 1), values(n + 1);
    std::vector<int> positions(n + 1);
    for (int j = 1; j <= n; ++j) original[j] = values[j] = static_cast<float>(small(random)), positions[j] = j;
    RankDescending(n, values.data(), positions.data());
    for (int k = 1; k <= n; ++k) {
      EXPECT_EQ(values[k], original[positions[k]]);
      if (k > 1) {
        EXPECT_GE(values[k - 1], values[k]) << n << " " << k;
      }
    }
    std::vector<int> sorted(positions.begin() + 1, positions.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, SlotRange(1, n));
  }
}

// A damaged price file may hold NaN: every comparison with it fails, which stops both scans, so the
// sort still ends with every position kept.
TEST(RankDescending, EndsWithNaNValues) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> values = {0, nan, 3, nan, 1, 2, nan, 2, 5, nan};
  std::vector<int> positions = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  RankDescending(9, values.data(), positions.data());
  std::sort(positions.begin() + 1, positions.end());
  EXPECT_EQ(std::vector<int>(positions.begin() + 1, positions.end()), SlotRange(1, 9));
}

TEST(Rsi, ComparesTheAverageRiseAndFall) {
  struct Case {
    const char* what;
    std::vector<float> closes;
    float rsi;
  };
  const Case cases[] = {
      {"flat", std::vector<float>(15, 100), 100},
      {"rising", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 100},
      {"alternating", {10, 11, 10, 11, 10, 11, 10, 11, 10, 11, 10, 11, 10, 11, 10}, 50},
      {"falling by 1", {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 9.99999e-05f},
      // Rises 15, falls 10: not 60, because r = D / U + 1 is rounded up to 1.66666675 first.
      {"mixed", {10, 12, 11, 11, 15, 14, 13, 17, 16, 18, 18, 12, 13, 14, 15}, 59.9999962f},
  };
  for (const Case& c : cases) EXPECT_EQ(RsiSlot(14, Closes(c.closes), 15), c.rsi) << c.what;
}

// The rise sum is a float: rises of 1 after a rise of 2^24 are lost, as if the closes had not moved.
TEST(Rsi, LosesRisesThatAFloatSumCannotHold) {
  std::vector<float> withSmallRises(15), withoutThem(15, 1000);
  withSmallRises[0] = withoutThem[0] = 0;
  withSmallRises[1] = withoutThem[1] = 16777216;
  for (int i = 2; i < 15; ++i) withSmallRises[i] = static_cast<float>(998 + i);  // 1000, 1001, ..., 1012
  float rsi = RsiSlot(14, Closes(withSmallRises), 15);
  EXPECT_EQ(rsi, RsiSlot(14, Closes(withoutThem), 15));
  EXPECT_GT(rsi, 50);
}

TEST(Oscillators, WriteFromTheirFirstSlotToLastBar) {
  struct Case {
    int firstBar;
    std::vector<int> rsi, rci;
  };
  const Case cases[] = {
      {1, SlotRange(15, 280), SlotRange(9, 280)},
      {5, SlotRange(19, 280), SlotRange(9, 280)},  // RCI windows before slot 5 hold zero closes
      {266, {280}, SlotRange(9, 280)},
      {267, {}, SlotRange(9, 280)},
  };
  for (const Case& c : cases) {
    BarSeries bars = MakeBars(c.firstBar, 280, [](int i) { return static_cast<float>(100 + i % 7); });
    Series rsi = MarkedSeries(), rci = MarkedSeries();
    CriterionOscillators(bars, rsi, rci);
    EXPECT_EQ(WrittenSlots(rsi), c.rsi) << c.firstBar;
    EXPECT_EQ(WrittenSlots(rci), c.rci) << c.firstBar;
  }
}

TEST(Rci, AWindowBeforeTheFirstBarRanksItsZeroCloses) {
  BarSeries bars = MakeBars(5, 30, [](int i) { return static_cast<float>(40 - i); });  // falling
  Series rci{};
  Rci(9, rci, 9, bars.AdjClose, bars);
  // Slot 9: closes 0, 0, 0, 0, 35, 34, 33, 32, 31 - the four zeros rank lowest.
  EXPECT_EQ(rci[9], RciSlot(9, Closes({0, 0, 0, 0, 35, 34, 33, 32, 31}), 9));
  EXPECT_EQ(rci[13], -100);
}

TEST(ComboOsc, AveragesRsiWithTheRciOnAScaleOfHundred) {
  EXPECT_EQ(ComboOsc(30, -60), 25);
  EXPECT_EQ(ComboOsc(0, 0), 25);
  EXPECT_EQ(ComboOsc(100, 100), 100);
  EXPECT_EQ(ComboOsc(73.333336f, 95), static_cast<float>((73.333336f + 195.0 / 2) / 2));
}

}  // namespace
}  // namespace kestrova
