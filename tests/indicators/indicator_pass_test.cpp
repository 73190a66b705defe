/*
 * Checks IndicatorPass and ClassifyBar on synthetic bars from the bars fixture. Member pointers in
 * kIndicators and kCodes let one loop visit every indicator series and state code. MarkedState
 * fills them all with kUntouched, so WrittenSlots reveals which slots a pass writes and which it
 * leaves from an earlier run. The ClassifyBar tests set only the few input slots a code depends on
 * and check the single code produced.
 */
#include <gtest/gtest.h>

#include "bars_fixture.h"
#include "indicators/indicator_pass.h"
#include "indicators/primitives.h"

namespace kestrova {
namespace {

using namespace testing;  // the fixtures of kestrova::testing

// Pairs a printable name with a member pointer, so loops can reach each series and name the one
// that failed.
struct NamedIndicator {
  const char* name;
  Series IndicatorSeries::*series;
};
struct NamedCode {
  const char* name;
  Series StateCodes::*series;
};

// The order matters: the first test's fromSlot table lists its expected slot ranges in this same
// order.
const NamedIndicator kIndicators[] = {
    {"CostShort", &IndicatorSeries::CostShort},
    {"CostMid", &IndicatorSeries::CostMid},
    {"CostLong", &IndicatorSeries::CostLong},
    {"RawElasticShort", &IndicatorSeries::RawElasticShort},
    {"RawElasticMid", &IndicatorSeries::RawElasticMid},
    {"RawElasticLong", &IndicatorSeries::RawElasticLong},
    {"ElasticShort", &IndicatorSeries::ElasticShort},
    {"ElasticMid", &IndicatorSeries::ElasticMid},
    {"ElasticLong", &IndicatorSeries::ElasticLong},
    {"MShort", &IndicatorSeries::MShort},
    {"MMid", &IndicatorSeries::MMid},
};

// MarkedState and the == operators below reach only the members listed here.
const NamedCode kCodes[] = {
    {"CrossRawElasticShort", &StateCodes::CrossRawElasticShort},
    {"DirElasticShort", &StateCodes::DirElasticShort},
    {"DirElasticMid", &StateCodes::DirElasticMid},
    {"DirElasticLong", &StateCodes::DirElasticLong},
    {"DirMShort", &StateCodes::DirMShort},
    {"DirMMid", &StateCodes::DirMMid},
    {"CrossCostShortMid", &StateCodes::CrossCostShortMid},
    {"BarsSinceDeadCross", &StateCodes::BarsSinceDeadCross},
    {"CandleDir", &StateCodes::CandleDir},
    {"DirAdjHigh", &StateCodes::DirAdjHigh},
    {"DirAdjLow", &StateCodes::DirAdjLow},
    {"CrossElasticShortMid", &StateCodes::CrossElasticShortMid},
    {"CrossElasticMidLong", &StateCodes::CrossElasticMidLong},
    {"CrossElasticShortLong", &StateCodes::CrossElasticShortLong},
};

// Series and codes as an earlier computation might have left them: every slot holds kUntouched.
struct MarkedState {
  MarkedState() {
    for (const NamedIndicator& s : kIndicators) indicators.*s.series = MarkedSeries();
    for (const NamedCode& c : kCodes) codes.*c.series = MarkedSeries();
  }
  IndicatorSeries indicators;
  StateCodes codes;
};

// Compares only the members in kIndicators; the repeat test's EXPECT_TRUE(ind == shortInd) depends
// on this.
bool operator==(const IndicatorSeries& a, const IndicatorSeries& b) {
  for (const NamedIndicator& s : kIndicators) {
    if (a.*s.series != b.*s.series) return false;
  }
  return true;
}
bool operator==(const StateCodes& a, const StateCodes& b) {
  for (const NamedCode& c : kCodes) {
    if (a.*c.series != b.*c.series) return false;
  }
  return true;
}

// Each series is written from its first slot to LastBar. The raw elasticities start at their period,
// reading the cost that an earlier computation left before the cost line begins.
TEST(IndicatorPass, WritesEachSeriesFromItsFirstSlotToLastBar) {
  const int first = 5, last = 290;
  BarSeries bars = WavyBars(first, last);
  MarkedState state;
  IndicatorPass(bars, state.indicators, state.codes);
  // With first = 5 the cost lines start at first + 12, first + 25 and first + 49 (17, 30, 54). The
  // raw elasticities start at the fixed slots 13, 26 and 50, whatever FirstBar is.
  const std::vector<int> fromSlot[] = {
      SlotRange(17, last), SlotRange(30, last), SlotRange(54, last),  // cost lines
      SlotRange(13, last), SlotRange(26, last), SlotRange(50, last),  // raw elasticities
      SlotRange(17, last), SlotRange(30, last), SlotRange(54, last),  // elasticities
      SlotRange(17, last), SlotRange(30, last),                       // cost gaps
  };
  for (std::size_t k = 0; k < std::size(kIndicators); ++k) {
    EXPECT_EQ(WrittenSlots(state.indicators.*kIndicators[k].series), fromSlot[k]) << kIndicators[k].name;
  }
  for (const NamedCode& c : kCodes) {
    // BarsSinceDeadCross is written in every slot from 1 to 300; the other codes start at first +
    // 13 = 18.
    bool counter = c.series == &StateCodes::BarsSinceDeadCross;
    EXPECT_EQ(WrittenSlots(state.codes.*c.series), counter ? SlotRange(1, 300) : SlotRange(18, last)) << c.name;
  }
}

TEST(IndicatorPass, RawElasticitiesSkipTheZeroCostOfAFreshStart) {
  BarSeries bars = WavyBars(5, 290);
  IndicatorSeries indicators;
  StateCodes codes;
  IndicatorPass(bars, indicators, codes);
  // In a zero-initialised IndicatorSeries the short cost is still 0 at slot 16, just before its
  // line starts, and the raw elasticity there stays 0. From slot 17 the cost exists and the value
  // is nonzero.
  EXPECT_EQ(indicators.RawElasticShort[16], 0);
  EXPECT_NE(indicators.RawElasticShort[17], 0);
}

TEST(IndicatorPass, SmoothedSeriesStartAtTheirUnsmoothedValue) {
  const int first = 7;
  BarSeries bars = WavyBars(first, 300);
  IndicatorSeries ind;
  StateCodes codes;
  IndicatorPass(bars, ind, codes);
  // Each smoothed elasticity is seeded with the raw value at its first slot and departs from it
  // one slot later.
  EXPECT_EQ(ind.ElasticShort[first + 12], ind.RawElasticShort[first + 12]);
  EXPECT_EQ(ind.ElasticMid[first + 25], ind.RawElasticMid[first + 25]);
  EXPECT_EQ(ind.ElasticLong[first + 49], ind.RawElasticLong[first + 49]);
  EXPECT_NE(ind.ElasticShort[first + 13], ind.RawElasticShort[first + 13]);
  Series cost4{};
  CostAverage(4, cost4, bars);
  const int s = first + 12;
  // MShort is the gap between a 4-bar cost average and CostShort, as a percent of CostShort. It is
  // computed in double and rounded to float once.
  EXPECT_EQ(ind.MShort[s],
            static_cast<float>((static_cast<double>(cost4[s]) - ind.CostShort[s]) / ind.CostShort[s] * 100));
}

// The pass needs 53 bars from FirstBar to LastBar before it classifies; the series are computed anyway.
TEST(IndicatorPass, ClassifiesOnlyAHistoryOfAtLeast53Bars) {
  struct Case {
    int first, last;
    std::vector<int> classified;
  };
  // 10..62 is 53 bars and is classified from first + 13 = 23. 10..61 is 52 bars and gets no codes.
  // 1..300 is classified from 14 to 300.
  const Case cases[] = {{10, 62, SlotRange(23, 62)}, {10, 61, {}}, {1, 300, SlotRange(14, 300)}};
  for (const Case& c : cases) {
    BarSeries bars = WavyBars(c.first, c.last);
    MarkedState state;
    IndicatorPass(bars, state.indicators, state.codes);
    EXPECT_EQ(WrittenSlots(state.codes.DirElasticShort), c.classified) << c.last;
    EXPECT_EQ(WrittenSlots(state.codes.CrossCostShortMid), c.classified) << c.last;
    // The cost lines are written in every case, from first + 25.
    EXPECT_EQ(WrittenSlots(state.indicators.CostMid), SlotRange(c.first + 25, c.last)) << c.last;
    if (c.classified.empty()) {
      // Without classification the counter is still set to 0 in every slot.
      for (int slot = 1; slot <= kSlots; ++slot) EXPECT_EQ(state.codes.BarsSinceDeadCross[slot], 0) << slot;
    }
  }
}

TEST(IndicatorPass, AShortHistoryWritesOnlyTheSeedOfTheLongElasticity) {
  BarSeries bars = WavyBars(1, 40);
  MarkedState state;
  // Slot 50 is 1 + 49, the first slot of the long elasticity. With 40 bars no long cost exists,
  // yet ElasticLong[50] is seeded from this stored raw value.
  state.indicators.RawElasticLong[50] = 3.25f;  // left by an earlier pass
  IndicatorPass(bars, state.indicators, state.codes);
  EXPECT_EQ(WrittenSlots(state.indicators.CostLong), std::vector<int>{});
  EXPECT_EQ(WrittenSlots(state.indicators.RawElasticLong), std::vector<int>{50});
  EXPECT_EQ(WrittenSlots(state.indicators.ElasticLong), std::vector<int>{50});
  EXPECT_EQ(state.indicators.ElasticLong[50], 3.25f);
}

TEST(IndicatorPass, RepeatsItselfAndLeavesLaterSlotsOfALongerSeries) {
  IndicatorSeries ind;
  StateCodes codes;
  IndicatorPass(WavyBars(1, 300), ind, codes);
  const IndicatorSeries longInd = ind;
  const StateCodes longCodes = codes;

  BarSeries shorter = MakeBars(1, 200, [](int i) { return static_cast<float>(500 + (i * 37) % 11); });
  IndicatorPass(shorter, ind, codes);
  const IndicatorSeries shortInd = ind;
  const StateCodes shortCodes = codes;
  // Slots past the shorter LastBar keep the 300-bar values, except BarsSinceDeadCross, which is
  // reset to 0 there.
  for (int slot = 201; slot <= kSlots; ++slot) {
    for (const NamedIndicator& s : kIndicators) EXPECT_EQ((ind.*s.series)[slot], (longInd.*s.series)[slot]) << s.name;
    for (const NamedCode& c : kCodes) {
      float expected = c.series == &StateCodes::BarsSinceDeadCross ? 0 : (longCodes.*c.series)[slot];
      EXPECT_EQ((codes.*c.series)[slot], expected) << c.name << " " << slot;
    }
  }
  // A second run with the same bars, over the state the first run left, must reproduce that state
  // exactly.
  IndicatorPass(shorter, ind, codes);
  EXPECT_TRUE(ind == shortInd);
  EXPECT_TRUE(codes == shortCodes);
}

// One bar classified alone: inputs at slots i - 2, i - 1 and i, all else 0.
constexpr int kSlot = 100;

TEST(ClassifyBar, TurnDirectionCodes) {
  struct Case {
    float a, b, c, code;
  };
  // Codes are listed by a, b, c at slots 98, 99, 100. A rise gives 1 (1,2,3) and a fall gives 3
  // (3,2,1); a flat last step gives 0. A fall turning into a rise gives 4 (1, 0.5, 0.8), and a
  // rise turning into a fall gives 5. A flat step followed by a rise (1,1,2) gives only 1.
  const Case cases[] = {{1.0f, 0.5f, 0.8f, 4}, {1.0f, 1.5f, 1.2f, 5}, {1.0f, 1.0f, 2.0f, 1}, {0.5f, 1.0f, 1.0f, 0},
                        {2.0f, 1.0f, 1.0f, 0}, {1, 2, 3, 1},          {3, 2, 1, 3},          {1, 1, 0.5f, 3}};
  const std::pair<Series IndicatorSeries::*, Series StateCodes::*> turnSeries[] = {
      {&IndicatorSeries::ElasticShort, &StateCodes::DirElasticShort},
      {&IndicatorSeries::ElasticMid, &StateCodes::DirElasticMid},
      {&IndicatorSeries::ElasticLong, &StateCodes::DirElasticLong},
      {&IndicatorSeries::MShort, &StateCodes::DirMShort},
      {&IndicatorSeries::MMid, &StateCodes::DirMMid},
  };
  // All five turn codes are checked against the same table, so they share one rule.
  for (auto [input, code] : turnSeries) {
    for (const Case& c : cases) {
      BarSeries bars;
      IndicatorSeries ind;
      StateCodes codes;
      (ind.*input)[kSlot - 2] = c.a, (ind.*input)[kSlot - 1] = c.b, (ind.*input)[kSlot] = c.c;
      ClassifyBar(kSlot, bars, ind, codes);
      EXPECT_EQ((codes.*code)[kSlot], c.code) << c.a << " " << c.b << " " << c.c;
    }
  }
}

TEST(ClassifyBar, PositionCodes) {
  struct Case {
    float aBefore, aNow, bBefore, bNow, code;
  };
  // a standing above b both before and now gives 4, not 1: a crossing needs a to be strictly on
  // the other side before.
  const Case cases[] = {
      {1, 3, 2, 2, 1},                   // crossed above
      {3, 1, 2, 2, 3},                   // crossed below
      {1, 2, 1, 1, 4},                   // above, but was not below before
      {2, 0, 2, 1, 5},                   // below, but was not above before
      {2, 3, 1, 2, 4}, {1, 2, 2, 2, 0},  // equal
  };
  const std::tuple<Series IndicatorSeries::*, Series IndicatorSeries::*, Series StateCodes::*> positionSeries[] = {
      {&IndicatorSeries::RawElasticShort, &IndicatorSeries::ElasticShort, &StateCodes::CrossRawElasticShort},
      {&IndicatorSeries::CostShort, &IndicatorSeries::CostMid, &StateCodes::CrossCostShortMid},
      {&IndicatorSeries::ElasticShort, &IndicatorSeries::ElasticMid, &StateCodes::CrossElasticShortMid},
      {&IndicatorSeries::ElasticMid, &IndicatorSeries::ElasticLong, &StateCodes::CrossElasticMidLong},
      {&IndicatorSeries::ElasticShort, &IndicatorSeries::ElasticLong, &StateCodes::CrossElasticShortLong},
  };
  for (auto [a, b, code] : positionSeries) {
    for (const Case& c : cases) {
      BarSeries bars;
      IndicatorSeries ind;
      StateCodes codes;
      (ind.*a)[kSlot - 1] = c.aBefore, (ind.*a)[kSlot] = c.aNow;
      (ind.*b)[kSlot - 1] = c.bBefore, (ind.*b)[kSlot] = c.bNow;
      ClassifyBar(kSlot, bars, ind, codes);
      EXPECT_EQ((codes.*code)[kSlot], c.code) << c.aBefore << " " << c.aNow << " " << c.bBefore << " " << c.bNow;
    }
  }
}

TEST(ClassifyBar, BodyAndStepCodes) {
  struct Case {
    float before, now, code;
  };
  // One table drives three codes. The candle compares AdjClose with AdjOpen in the same slot,
  // while the high and low compare the slot with the one before. Up gives 1, down 3 and equal 0.
  const Case cases[] = {{1, 2, 1}, {2, 1, 3}, {2, 2, 0}};
  for (const Case& c : cases) {
    BarSeries bars;
    IndicatorSeries ind;
    StateCodes codes;
    bars.AdjOpen[kSlot] = c.before, bars.AdjClose[kSlot] = c.now;
    bars.AdjHigh[kSlot - 1] = c.before, bars.AdjHigh[kSlot] = c.now;
    bars.AdjLow[kSlot - 1] = c.before, bars.AdjLow[kSlot] = c.now;
    ClassifyBar(kSlot, bars, ind, codes);
    EXPECT_EQ(codes.CandleDir[kSlot], c.code);
    EXPECT_EQ(codes.DirAdjHigh[kSlot], c.code);
    EXPECT_EQ(codes.DirAdjLow[kSlot], c.code);
  }
}

// The run counter: bars since CostShort last crossed below CostMid (that bar counting 1), while
// CostShort stays below or equal; 0 once it crosses or stands above.
TEST(ClassifyBar, CountsTheBarsSinceTheShortCostCrossedBelow) {
  struct Case {
    const char* what;
    std::function<float(int)> costShort;  // against a CostMid of 100
    std::vector<std::pair<int, float>> counts;
    float staleCrossAt5 = 0;  // CrossCostShortMid[5] as an earlier pass left it
  };
  // Crossing at 120 means 101 at slot 119 and 99 at slot 120, so the count at 143 is 143 - 120 + 1
  // = 24.
  const Case cases[] = {
      {"crossed below at 120, back above at 144",
       [](int i) { return i >= 120 && i <= 143 ? 99.f : 101.f; },
       {{119, 0}, {120, 1}, {143, 24}, {144, 0}}},
      {"equal after the crossing goes on",
       [](int i) { return i < 120    ? 101.f
                          : i == 130 ? 100.f
                                     : 99.f; },
       {{129, 10}, {130, 11}, {131, 12}}},
      {"below without any crossing", [](int) { return 99.f; }, {{14, 0}, {150, 0}}},
      {"a spell through equality counts from the crossing before",
       [](int i) {
         // Below from 60 to 69, above from 70 to 99, equal at 100 and below after. Equality
         // without a new crossing counts from 60, so slot 100 reads 100 - 60 + 1 = 41 and slot 101
         // reads 42.
         return i >= 60 && i < 70 ? 99.f : i < 100 ? 101.f : i == 100 ? 100.f : 99.f;
       },
       {{69, 10}, {70, 0}, {100, 41}, {101, 42}}},
      {"the look-back reads below the first classified slot", [](int) { return 99.f; }, {{14, 10}, {150, 146}}, 3},
  };
  for (const Case& c : cases) {
    BarSeries bars;
    IndicatorSeries ind;
    StateCodes codes;
    // In the last case a crossed-below code of 3 at slot 5 starts the count there: 14 - 5 + 1 = 10
    // at slot 14 and 146 at slot 150.
    codes.CrossCostShortMid[5] = c.staleCrossAt5;
    for (int i = 1; i <= kSlots; ++i) ind.CostShort[i] = c.costShort(i), ind.CostMid[i] = 100;
    // Classifying 14 through 150 in order matches a pass over bars starting at slot 1, whose codes
    // begin at 14.
    for (int slot = 14; slot <= 150; ++slot) ClassifyBar(slot, bars, ind, codes);
    for (auto [slot, count] : c.counts) EXPECT_EQ(codes.BarsSinceDeadCross[slot], count) << c.what << " " << slot;
  }
}

}  // namespace
}  // namespace kestrova
