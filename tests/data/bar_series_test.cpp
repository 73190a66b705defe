/*
 * Tests loading a stock's price file into a BarSeries and the helpers around it: the file path
 * built from time frame and code, repair of empty bars, volume rounding, missing and short files,
 * loading into separate arrays, the two rounding helpers checked against std::nearbyint, and the
 * back-adjustment by split percentages. The Load fixture writes records to a temporary folder and
 * reads them back, so each test only shapes the records. Slots are counted from 1, so records[i]
 * lands in slot i + 1, as the slot notes beside the records show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "data/bar_series.h"
#include "data/data_writer.h"
#include "data/file_io.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::FlatBar;
using testing::FlatSeries;
using testing::TempDir;

// The group folder is (code − 1) / 1000 in whole numbers, so 1000 goes to group 0 and 1001 to
// group 1. 2000 stays in group 1 and 9999 goes to 9. The time-frame letter appears both as the
// folder and as the file prefix.
TEST(PriceFilePath, UsesTheTimeFrameLetterAndTheGroupOfCodeMinusOne) {
  struct Case {
    int16_t timeFrame;
    int code;
    const char* path;
  };
  const Case cases[] = {{kDaily, 1301, "D/d/1/d1301"}, {kDaily, 2000, "D/d/1/d2000"},  {kDaily, 1000, "D/d/0/d1000"},
                        {kDaily, 1001, "D/d/1/d1001"}, {kWeekly, 1004, "D/w/1/w1004"}, {kMonthly, 9999, "D/m/9/m9999"},
                        {kDaily, 1, "D/d/0/d1"}};
  for (const Case& c : cases) EXPECT_EQ(PriceFilePath("D/", c.timeFrame, c.code), c.path);
}

class LoadBarSeriesTest : public ::testing::Test {
 protected:
  // The code is a float to match CurrentCode, and is cast to int only for the file name. Setting
  // CurrentCode is what makes LoadBarSeries pick this file. bars is a member, so one test's Load
  // calls share it, and the return hands back a copy.
  BarSeries Load(const std::vector<PriceRecord>& records, float code = 1301) {
    EXPECT_TRUE(WritePriceFile(dir.path(), kDaily, static_cast<int>(code), records));
    bars.CurrentCode = code;
    LoadBarSeries(dir.path(), kDaily, bars);
    return bars;
  }
  TempDir dir;
  BarSeries bars;
};

TEST_F(LoadBarSeriesTest, RepairsEmptyBarsFromTheBarBefore) {
  std::vector<PriceRecord> records = FlatSeries(100, 3, 250);
  records[9] = {0, 0, 0, 0, 0, 0};           // slot 10: empty bar inside the data
  records[10] = {0, 0, 0, 0, 0, 0};          // slot 11: the run goes on
  records[19] = {0, 120, 90, 115, 500, 0};   // slot 20: zero open, non-zero close
  records[29].high = 0;                      // slot 30: open without high
  records[249] = {101, 0, 99, 100, 700, 0};  // slot 250: no high, so not the last bar
  records[1].volume = 0;                     // slot 2: leading empty bar
  records[299].volume = 0;
  BarSeries b = Load(records);
  // LastBar is 249 because slot 250 has no high. FirstBar is 3 because slots 1 and 2 hold no
  // volume.
  EXPECT_EQ(b.LastBar, 249);
  EXPECT_EQ(b.FirstBar, 3);
  EXPECT_EQ(b.OpenRaw[2], 0);
  EXPECT_EQ(b.Volume[2], 1);  // leading empty bars up to LastBar get volume 1
  // Slot 10 takes slot 9's close of 100, and slot 11 takes the repaired slot 10, so a run of empty
  // bars carries the same price forward.
  EXPECT_EQ(b.CloseRaw[10], 100);
  EXPECT_EQ(b.CloseRaw[11], 100);
  EXPECT_EQ(b.Volume[10], 1);
  // Slot 20's open of zero makes it a repair case even though its close is 115. High and close
  // both become the earlier close of 100, while its own volume of 500 is kept.
  EXPECT_EQ(b.HighRaw[20], 100);  // overwritten, close included
  EXPECT_EQ(b.CloseRaw[20], 100);
  EXPECT_EQ(b.Volume[20], 500);
  EXPECT_EQ(b.HighRaw[30], 0);  // open non-zero: no repair
  EXPECT_EQ(b.OpenRaw[250], 101);
  EXPECT_EQ(b.Volume[300], 0);  // after LastBar volumes stay 0
  // The bars the file left empty up to LastBar are marked: days without trade.
  std::vector<std::size_t> empty;
  // Slots run from 1 to kSlots inclusive, so the arrays hold index kSlots.
  for (std::size_t slot = 1; slot <= kSlots; ++slot) {
    if (b.Empty[slot]) empty.push_back(slot);
  }
  // Slot 20 counts as empty although it carried volume, while slot 30 and slot 250 do not. Slot
  // 300 is past LastBar and is not marked.
  EXPECT_EQ(empty, (std::vector<std::size_t>{1, 2, 10, 11, 20}));
}

// Records are taken apart four at a time and the rest one by one: a volume to round, or a
// percentage, counts wherever it lies.
TEST_F(LoadBarSeriesTest, RoundsVolumeToOneDecimalAndKeepsThePercentage) {
  // 100 records split evenly into groups of four, while 103 = 25 × 4 + 3 sends the last three
  // records through the one-by-one path.
  for (int records : {100, 103}) {
    std::vector<PriceRecord> bars = FlatSeries(100);
    bars.resize(static_cast<std::size_t>(records));  // a file of `records` records
    bars[4].volume = 1234.56;
    bars[5].volume = 1234.54;
    bars[6].adjustPct = -50;
    bars[records - 1].volume = 0.15;
    bars[records - 2].adjustPct = 25;
    BarSeries b = Load(bars);
    // Record 4 lands in slot 5 and 1234.56 rounds to 1234.6. Record 5's 1234.54 rounds down to
    // 1234.5 in slot 6.
    EXPECT_EQ(b.Volume[5], 1234.6) << records;
    EXPECT_EQ(b.Volume[6], 1234.5) << records;
    // Untouched whole volumes pass through unchanged.
    EXPECT_EQ(b.Volume[4], bars[3].volume) << records;
    // The last record lands in slot `records`, which with 103 records is in the one-by-one tail.
    // It is checked against the same tenfold-rounding formula that RoundToTenth must match.
    EXPECT_EQ(b.Volume[records], std::nearbyint(0.15 * 10.0) / 10.0) << records;
    // The percentage of record 6 lands in slot 7 and is kept as stored, without rounding.
    EXPECT_EQ(b.AdjustPct[7], -50) << records;
    EXPECT_EQ(b.AdjustPct[records - 1], 25) << records;
    // The tail copies every field, and the high is one of them.
    EXPECT_EQ(b.HighRaw[records], bars[records - 1].high) << records;
  }
}

// Code 4321 has no file at all. FirstBar becomes 301, one past the last slot, because no slot
// holds data.
TEST_F(LoadBarSeriesTest, MissingOrShortFilesReadAsEmptyBars) {
  bars.LastBar = 123;
  bars.CurrentCode = 4321;
  LoadBarSeries(dir.path(), kDaily, bars);
  EXPECT_EQ(bars.FirstBar, 301);
  EXPECT_EQ(bars.LastBar, 123);  // no bar with data: LastBar is left alone

  // Builds 121 whole records, then cuts the string to 120 records plus 13 bytes of the 121st.
  std::string bytes;
  for (int slot = 1; slot <= 121; ++slot) bytes += EncodePriceRecord(FlatBar(50));
  bytes.resize(120 * kPriceRecordSize + 13);  // record 121 is cut
  ASSERT_TRUE(WritePriceFile(dir.path(), kDaily, 1301, {}));
  ASSERT_TRUE(WriteWholeFile(PriceFilePath(dir.path(), kDaily, 1301), bytes));
  bars.CurrentCode = 1301;
  // Filling opens with 9 lets the test see that slots the cut file cannot supply are cleared to 0,
  // both the partial slot 121 and slot 300.
  bars.OpenRaw.fill(9);
  LoadBarSeries(dir.path(), kDaily, bars);
  // The partial record 121 counts as no bar, so the last whole record sets LastBar.
  EXPECT_EQ(bars.LastBar, 120);
  EXPECT_EQ(bars.FirstBar, 1);
  EXPECT_EQ(bars.OpenRaw[121], 0);
  EXPECT_EQ(bars.OpenRaw[300], 0);
}

// 300 zeroed records behave like a missing file: FirstBar is one past the last slot.
TEST_F(LoadBarSeriesTest, AllEmptyFileGivesFirstBar301) {
  BarSeries b = Load(std::vector<PriceRecord>(300));
  EXPECT_EQ(b.FirstBar, 301);
}

// Code 1015's prices go into the caller's PriceArrays. bars keeps its own CloseRaw and
// CurrentCode, and only FirstBar and LastBar are taken from the loaded file.
TEST(LoadSeriesInto, FillsTheCallersArraysAndOnlyTheCounters) {
  TempDir dir;
  ASSERT_TRUE(WritePriceFile(dir.path(), kDaily, 1015, FlatSeries(7, 30, 250)));
  BarSeries bars;
  bars.CurrentCode = 1301;
  bars.CloseRaw[100] = 55;
  PriceArrays arrays;
  LoadSeriesInto(dir.path(), kDaily, 1015, arrays, bars);
  EXPECT_EQ(arrays.Close[100], 7);
  EXPECT_EQ(bars.CloseRaw[100], 55);
  EXPECT_EQ(bars.CurrentCode, 1301);
  EXPECT_EQ(bars.LastBar, 250);
  EXPECT_EQ(bars.FirstBar, 30);
}

// RoundToWhole must match nearbyint in the default ties-to-even mode. This holds for exact halves,
// signed zeros, 4503599627370495.5 (just below 2^52, where a half is still representable),
// infinities and huge values. It also holds for 0.49999999999999994, the largest double below 0.5,
// where adding 0.5 and flooring would give 1.
TEST(RoundToWhole, AgreesWithNearbyintEverywhere) {
  std::vector<double> values = {0.5,
                                1.5,
                                2.5,
                                -0.5,
                                -2.5,
                                -0.3,
                                0.0,
                                -0.0,
                                4503599627370495.5,
                                4503599627370497.0,
                                1e300,
                                -1e300,
                                HUGE_VAL,
                                -HUGE_VAL,
                                12345.6,
                                0.49999999999999994};
  std::mt19937_64 random(3);
  for (int i = 0; i < 100000; ++i) {
    // Values are (0..1999999) / 4 − 250000, quarters from −250000 to 249999.75, so one in four is
    // an exact half.
    values.push_back(static_cast<double>(random() % 2000000) / 4 - 250000);  // many exact halves
    // A 64-bit random integer scaled down by 2^0 to 2^69 spans whole numbers beyond 2^53 down to
    // small fractions.
    values.push_back(std::ldexp(static_cast<double>(random()), -static_cast<int>(random() % 70)));
  }
  for (double x : values) {
    double expected = std::nearbyint(x);
    double actual = RoundToWhole(x);
    // The sign is asserted on its own because ASSERT_EQ treats −0.0 and 0.0 as equal.
    ASSERT_EQ(std::signbit(actual), std::signbit(expected)) << x;
    ASSERT_EQ(actual, expected) << x;
  }
  // NaN is checked apart from the loop, since NaN never compares equal to itself.
  EXPECT_TRUE(std::isnan(RoundToWhole(NAN)));
}

// Whole volumes take a shortcut past the division: every value must still come out as the
// rounding of ten times it, divided by ten.
TEST(RoundToTenth, AgreesWithTheDivisionOfTheRoundedTenfoldEverywhere) {
  // 562949953421312 is 2^49, where ten times the value passes 2^52 and every product is already
  // whole. 9007199254740993.0 is 2^53 + 1, which as a double literal is already 2^53.
  std::vector<double> values = {0.0,
                                -0.0,
                                1234.56,
                                0.05,
                                0.15,
                                -0.25,
                                1e300,
                                -HUGE_VAL,
                                562949953421311.0,
                                562949953421312.0,
                                562949953421313.0,
                                9007199254740993.0,
                                -562949953421311.0};
  std::mt19937_64 random(5);
  for (int i = 0; i < 100000; ++i) {
    values.push_back(static_cast<double>(random() % 100000000));             // whole volumes
    // Dividing by 20 gives multiples of 0.05, the halves of a tenth, which a double mostly stores
    // just off the tie.
    values.push_back(static_cast<double>(random() % 2000000) / 20 - 50000);  // exact and near halves of a tenth
    values.push_back(std::ldexp(static_cast<double>(random()), -static_cast<int>(random() % 80)));
  }
  for (double x : values) {
    double expected = std::nearbyint(x * 10.0) / 10.0;
    double actual = RoundToTenth(x);
    ASSERT_EQ(std::signbit(actual), std::signbit(expected)) << x;
    ASSERT_EQ(actual, expected) << x;
  }
  EXPECT_TRUE(std::isnan(RoundToTenth(NAN)));
}

// All prices are 1000 and each +100% is a factor of 2 that divides every bar before its slot.
// Slots 200 to 249 lie below the 250 factor only: 1000 / 2 = 500. Slot 199 and everything below it
// are also divided by the 200 factor: 1000 / 2 / 2 = 250. Slot 250 and later stay at 1000, and so
// does slot 300 past LastBar.
TEST(AdjustBarSeries, DividesEveryEarlierBarByEachFactorLatestFirst) {
  BarSeries bars;
  for (int slot = 1; slot <= 300; ++slot) {
    bars.OpenRaw[slot] = bars.HighRaw[slot] = bars.LowRaw[slot] = bars.CloseRaw[slot] = 1000;
  }
  bars.LastBar = 280;
  bars.AdjustPct[1] = 100;  // slot 1 has no earlier bar
  bars.AdjustPct[200] = 100;
  bars.AdjustPct[250] = 100;
  bars.AdjustPct[260] = -100;  // factor 0: ignored
  bars.AdjustPct[270] = -150;  // negative factor: ignored
  bars.AdjustPct[290] = 100;   // after LastBar: not applied
  AdjustBarSeries(bars);
  EXPECT_EQ(bars.AdjClose[1], 250);
  EXPECT_EQ(bars.AdjOpen[199], 250);
  EXPECT_EQ(bars.AdjHigh[200], 500);
  EXPECT_EQ(bars.AdjLow[249], 500);
  EXPECT_EQ(bars.AdjClose[250], 1000);
  EXPECT_EQ(bars.AdjClose[300], 1000);
}

TEST(AdjustBarSeries, RoundsToSingleAfterEachFactor) {
  BarSeries bars;
  bars.OpenRaw[1] = bars.HighRaw[1] = bars.LowRaw[1] = bars.CloseRaw[1] = 1000;
  bars.LastBar = 3;
  bars.AdjustPct[2] = 10;
  bars.AdjustPct[3] = -50;
  AdjustBarSeries(bars);
  // Slot 3's −50% is a factor of 0.5 and is applied first, giving 1000 × 2 = 2000 as a float. Slot
  // 2's 10% is a factor of 1.1, giving 2000 × (1/1.1). Each step multiplies by the reciprocal in
  // double and rounds to float, which the literal below pins.
  float once = static_cast<float>(1000.0f * (1.0 / 0.5));
  float twice = static_cast<float>(once * (1.0 / 1.1));
  EXPECT_EQ(bars.AdjClose[1], twice);
  EXPECT_EQ(bars.AdjClose[1], 1818.18176f);
}

}  // namespace
}  // namespace kestrova
