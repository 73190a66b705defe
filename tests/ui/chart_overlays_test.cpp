#include "ui/chart_overlays.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// Adjusted closes as given from slot `first` on, open at the close before; LastBar at the last one.
BarSeries Closes(int first, const std::vector<float>& closes) {
  BarSeries bars;
  for (std::size_t i = 0; i < closes.size(); ++i) {
    int slot = first + static_cast<int>(i);
    bars.AdjClose[slot] = bars.CloseRaw[slot] = closes[i];
    bars.AdjOpen[slot] = i == 0 ? closes[i] : closes[i - 1];
    bars.AdjHigh[slot] = bars.AdjLow[slot] = closes[i];
    bars.LowRaw[slot] = closes[i];
    bars.Volume[slot] = 1000;
  }
  bars.FirstBar = static_cast<float>(first);
  bars.LastBar = static_cast<float>(first + closes.size() - 1);
  return bars;
}

// Worked by hand: the 5-bar average of the closes from slot 11 on.
TEST(MovingAverageTest, AveragesTheLastNClosesFromTheFirstBarOn) {
  BarSeries bars = Closes(11, {1000, 1010, 990, 1020, 1005, 1030, 100, 101, 100, 100, 100, 100});
  Series average = MovingAverage(5, bars);
  EXPECT_EQ(average[14], 0);                         // four bars only
  EXPECT_EQ(average[15], 1005);                      // (1000 + 1010 + 990 + 1020 + 1005) / 5
  EXPECT_EQ(average[16], 1011);                      // (1010 + 990 + 1020 + 1005 + 1030) / 5
  EXPECT_EQ(average[17], 829);                       // (990 + 1020 + 1005 + 1030 + 100) / 5
  EXPECT_EQ(average[22], 100.2f);                    // 501 / 5, rounded once to single precision
  EXPECT_EQ(average[23], 0);                         // after LastBar
  EXPECT_TRUE(MovingAverage(25, bars) == Series{});  // too short for 25 bars
}

// Closes 1, 2, 3 ... from slot 1: the n-bar average at slot j is j - (n - 1) / 2.
TEST(MovingAverageTest, TheLongAveragesStartOnceTheyHaveTheirBars) {
  std::vector<float> rising;
  for (int slot = 1; slot <= 300; ++slot) rising.push_back(static_cast<float>(slot));
  BarSeries bars = Closes(1, rising);
  struct Case {
    int n, slot;
    float value;
  };
  for (const Case& c :
       {Case{25, 24, 0}, Case{25, 25, 13}, Case{25, 300, 288}, Case{75, 74, 0}, Case{75, 75, 38}, Case{75, 200, 163}}) {
    EXPECT_EQ(MovingAverage(c.n, bars)[c.slot], c.value) << c.n << " " << c.slot;
  }
}

TEST(MovingAverageTest, LineAndReadoutTakeTheSlotsWithAValue) {
  BarSeries bars = Closes(11, {1000, 1010, 990, 1020, 1005, 1030});
  Series five = MovingAverage(5, bars);
  std::vector<LinePoint> line = AverageLine(five, 11, 16);
  ASSERT_EQ(line.size(), 2u);
  EXPECT_EQ(line[0].x, 4 * kChartSlotWidth + kChartSlotWidth / 2);
  EXPECT_EQ(line[0].y, 1005);
  EXPECT_EQ(line[1].y, 1011);
  std::array<Series, kAverageBars.size()> averages{five, MovingAverage(25, bars), MovingAverage(75, bars)};
  EXPECT_EQ(AverageReadoutText(averages, 16), " 平均5 1011");
  EXPECT_EQ(AverageReadoutText(averages, 12), "");
}

TEST(VolumePaneTest, PriceScaleAboveThePaneAboveTheLabelBand) {
  PriceScale scale{1100, 900};
  VolumeLayout pane = VolumePaneLayout(scale, 0.1);
  double whole = 1100.0 - pane.bottomEdge;
  EXPECT_NEAR(200 / whole, 0.65, 1e-6);  // the prices keep what the pane and the band leave
  EXPECT_NEAR((pane.paneBase - pane.bottomEdge) / whole, 0.1, 1e-6);
  EXPECT_EQ(pane.paneTop, 900);
  EXPECT_NEAR((pane.paneTop - pane.paneBase) / whole, 0.25, 1e-6);
}

// A day without trade (no open stored) and a slot without prices get no bar; the highest volume
// reaches nine tenths of the pane.
TEST(VolumePaneTest, BarsScaleToTheHighestTradedVolume) {
  BarSeries bars = Closes(3, {100, 110, 110, 105});
  bars.Volume = {};
  bars.Volume[3] = 500;
  bars.Volume[4] = 2000;
  bars.Volume[5] = 1;  // the loader's volume of the day without trade
  bars.Volume[6] = 1000;
  std::vector<PriceRecord> stored(kSlots);
  for (int slot : {3, 4, 6}) stored[slot - 1] = {100, 100, 100, 100, bars.Volume[slot], 0};
  VolumeLayout pane{0, 10, 110};
  EXPECT_EQ(HighestVolume(bars, stored, 1, 6), 2000);
  std::vector<VolumeBar> volume = VolumeBars(bars, stored, 1, 6, pane);
  ASSERT_EQ(volume.size(), 3u);
  EXPECT_EQ(volume[0].x, ChartSlotX(3, 1) + 1);
  EXPECT_EQ(volume[0].top, 10 + 22.5f);
  EXPECT_FALSE(volume[0].up);  // open equals close
  EXPECT_EQ(volume[1].top, 100);
  EXPECT_TRUE(volume[1].up);
  EXPECT_EQ(volume[2].x, ChartSlotX(6, 1) + 1);
  EXPECT_EQ(volume[2].top, 55);
  EXPECT_TRUE(VolumeBars(Closes(3, {}), stored, 1, 6, pane).empty());
}

}  // namespace
}  // namespace kestrova
