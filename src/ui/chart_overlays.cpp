/*
 * Computes the stock chart's optional overlays as plain numbers: moving averages of AdjClose with
 * their line points and readout, and the volume pane's layout and bars. MovingAverage feeds
 * AverageLine and AverageReadoutText; VolumePaneLayout fixes the pane that VolumeBars scales into,
 * with HighestVolume giving the scale. One test, HasVolumeBar, decides both which volumes count
 * toward the highest and which slots get a bar.
 */
#include "ui/chart_overlays.h"

#include <algorithm>

#include "data/formats.h"
#include "indicators/primitives.h"

namespace kestrova {

namespace {

constexpr double kVolumePaneShare = 0.25;
constexpr double kVolumeFill = 0.9;
constexpr float kVolumeBarInset = 1;

bool HasVolumeBar(const BarSeries& bars, const std::vector<PriceRecord>& stored, int slot) {
  return SlotHasPrices(bars, slot) && !StoredWithoutTrade(stored, slot);
}

}  // namespace

Series MovingAverage(int n, const BarSeries& bars) {
  Series sums{}, average{};
  MovingSum(n, sums, bars.AdjClose);  // the empty slots before FirstBar add nothing
  // The first slot with n bars behind it, never below n: FirstBar 1 with n 25 gives 25, FirstBar
  // 40 with n 5 gives 44. Earlier slots stay 0 from the zeroed `average`.
  int from = std::max(static_cast<int>(bars.FirstBar) + n - 1, n);
  for (int slot = from; slot <= std::min(static_cast<int>(bars.LastBar), kSlots); ++slot) {
    average[slot] = static_cast<float>(static_cast<double>(sums[slot]) / n);
  }
  return average;
}

std::vector<LinePoint> AverageLine(const Series& average, int first, int lastBar) {
  std::vector<LinePoint> points;
  for (int slot = std::max(first, 1); slot <= std::min(lastBar, kSlots); ++slot) {
    // A 0 means "no value" and is skipped; each point sits in the middle of its slot.
    if (average[slot] != 0) points.push_back({ChartSlotX(slot, first) + kChartSlotWidth / 2, average[slot]});
  }
  return points;
}

std::string AverageReadoutText(const std::array<Series, kAverageBars.size()>& averages, int slot) {
  std::string text;
  if (slot < 1 || slot > kSlots) return text;
  for (std::size_t i = 0; i < kAverageBars.size(); ++i) {
    // Only the first average kept carries the word 平均: with 5 at 1005 and 25 still 0 at that slot,
    // the text is " 平均5 1005".
    if (averages[i][slot] == 0) continue;
    text +=
        (text.empty() ? " 平均" : " ") + std::to_string(kAverageBars[i]) + " " + FormatShortestFloat(averages[i][slot]);
  }
  return text;
}

VolumeLayout VolumePaneLayout(const PriceScale& scale, double labelShare) {
  // Capping below a half keeps the divisor 1 - 0.25 - labelShare at 0.26 or more. Top 120, bottom
  // 100, labelShare 0.05: whole = 20 / 0.7 ≈ 28.57, bottomEdge ≈ 91.43, paneBase ≈ 92.86, paneTop
  // 100, so the pane is a quarter of the whole.
  labelShare = std::clamp(labelShare, 0.0, 0.49);
  double priceSpan = static_cast<double>(scale.top) - scale.bottom;
  double whole = priceSpan / (1 - kVolumePaneShare - labelShare);
  double bottomEdge = scale.top - whole;
  return {static_cast<float>(bottomEdge), static_cast<float>(bottomEdge + labelShare * whole), scale.bottom};
}

double HighestVolume(const BarSeries& bars, const std::vector<PriceRecord>& stored, int first, int lastBar) {
  double highest = 0;
  for (int slot = std::max(first, 1); slot <= std::min(lastBar, kSlots); ++slot) {
    if (HasVolumeBar(bars, stored, slot)) highest = std::max(highest, bars.Volume[slot]);
  }
  return highest;
}

std::vector<VolumeBar> VolumeBars(const BarSeries& bars, const std::vector<PriceRecord>& stored, int first, int lastBar,
                                  const VolumeLayout& pane) {
  std::vector<VolumeBar> volumeBars;
  double highest = HighestVolume(bars, stored, first, lastBar);
  // With no positive volume (or NaN) there are no bars, and the division below never sees zero.
  if (!(highest > 0)) return volumeBars;
  double height = (static_cast<double>(pane.paneTop) - pane.paneBase) * kVolumeFill;
  for (int slot = std::max(first, 1); slot <= std::min(lastBar, kSlots); ++slot) {
    if (!HasVolumeBar(bars, stored, slot)) continue;
    // The highest volume reaches paneBase plus nine tenths of the pane. A bar is `up` only when
    // AdjOpen < AdjClose, so an unchanged candle is not.
    float top = static_cast<float>(pane.paneBase + bars.Volume[slot] / highest * height);
    volumeBars.push_back({ChartSlotX(slot, first) + kVolumeBarInset, top, bars.AdjOpen[slot] < bars.AdjClose[slot]});
  }
  return volumeBars;
}

}  // namespace kestrova
