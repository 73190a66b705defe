#pragma once
// What the stock chart adds when the user asks for it, worked out without a window: the volume pane
// under the candles and the moving averages of the adjusted closes. Both are off until chosen, so the
// chart is drawn as always until then.

#include <array>
#include <string>
#include <vector>

#include "data/data_writer.h"
#include "data/workspace.h"
#include "ui/stock_chart.h"

namespace kestrova {

// The user's choices for the chart, kept between runs.
struct ChartOptions {
  bool volume = false;    // V: the volume pane
  bool averages = false;  // A: the moving averages
};

// The averages drawn, in bars of the time frame shown.
constexpr std::array<int, 3> kAverageBars = {5, 25, 75};

// The n-bar average of AdjClose at slots FirstBar + n - 1 .. LastBar, 0 at every other slot: a
// single-precision running sum whose every update is evaluated in double and rounded, divided by n in
// double and rounded once.
Series MovingAverage(int n, const BarSeries& bars);

struct LinePoint {
  float x = 0;
  float y = 0;
};

// The line of an average through the middle of slots first..lastBar that have a value (from the first
// one on, the average has a value at every slot up to LastBar).
std::vector<LinePoint> AverageLine(const Series& average, int first, int lastBar);

// " 平均5 1005 25 998.4 75 950": the averages that have a value at the slot, in the readout.
std::string AverageReadoutText(const std::array<Series, kAverageBars.size()>& averages, int slot);

// Where the picture's value range places the price scale, the volume pane and the band of the year
// labels, from top to bottom: the price scale keeps its top and bottom; the pane reaches from paneBase
// up to the scale's bottom; the labels stand below paneBase, down to bottomEdge.
struct VolumeLayout {
  float bottomEdge = 0;
  float paneBase = 0;
  float paneTop = 0;
};

// The volume pane takes a quarter of the picture; `labelShare` is the share of the picture's height
// that one line of text takes (0 to below a half).
VolumeLayout VolumePaneLayout(const PriceScale& scale, double labelShare);

// The width of a volume bar, which stands one unit inside its slot on either side.
constexpr float kVolumeBarWidth = kChartSlotWidth - 2;

// One bar of the volume pane: from (x, paneBase) to (x + kVolumeBarWidth, top), red under a rising candle.
struct VolumeBar {
  float x = 0;
  float top = 0;
  bool up = false;
};

// The volume bars of slots first..lastBar with prices, scaled so that the highest volume reaches nine
// tenths of the pane. A day without trade (the price file stores no open; the loader's volume 1 is
// not a trade) has no bar.
std::vector<VolumeBar> VolumeBars(const BarSeries& bars, const std::vector<PriceRecord>& stored, int first, int lastBar,
                                  const VolumeLayout& pane);
// The highest volume of those bars; 0 when there is none.
double HighestVolume(const BarSeries& bars, const std::vector<PriceRecord>& stored, int first, int lastBar);

}  // namespace kestrova
