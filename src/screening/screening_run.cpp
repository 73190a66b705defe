#include "screening/screening_run.h"

#include <cmath>
#include <limits>

#include "data/bar_series.h"
#include "data/calendar.h"
#include "data/formats.h"
#include "data/stock_table.h"
#include "indicators/oscillators.h"
#include "screening/market_phase.h"

namespace kestrova {

namespace {

constexpr int kHistoryBars = 100;
constexpr float kPriceFloor = 50;
constexpr double kVolumeFloor = 500;

std::string StockLabel(int counter, float code, const std::string& name) {
  std::string label = "[";
  return label.append(std::to_string(counter)).append("]").append(FormatShortestFloat(code)).append(name);
}

// A value at or below RciSlot(n, closes, t), from where the latest and the oldest close of the window
// stand among its n closes. The ranking, highest first, puts every close above the latest before it
// and the latest no later than the closes equal to it; the oldest comes after every close above it. So
// the squared distances of these two alone bound the sum of squares from below, and the RCI grows
// with that sum. The margin covers the rounding of the RCI to single precision. Closes that are no
// number give the least RCI, -100.
float RciFloor(int n, const Series& closes, int t) {
  float latest = closes[t], oldest = closes[t - n + 1];
  int notBelowLatest = 0, aboveOldest = 0;
  for (int j = t - n + 1; j <= t; ++j) {
    if (!std::isfinite(closes[j])) return -100;
    notBelowLatest += closes[j] >= latest;
    aboveOldest += closes[j] > oldest;
  }
  double squares =
      static_cast<double>(n - notBelowLatest) * (n - notBelowLatest) + static_cast<double>(aboveOldest) * aboveOldest;
  double scale = static_cast<double>(n) * (static_cast<double>(n) * n - 1);
  return static_cast<float>((6 * squares / scale - 1) * 100 - 0.001);
}

}  // namespace

bool ClosedUpAboveFloor(int s, const BarSeries& bars) {
  return !(bars.OpenRaw[s] > bars.CloseRaw[s] || bars.CloseRaw[s] < kPriceFloor);
}

bool TradesEnough(int s, const BarSeries& bars) {
  double volume = 0;
  for (int slot = s - kHistoryBars + 1; slot <= s; ++slot) volume += bars.Volume[slot];
  return !(volume / kHistoryBars < kVolumeFloor);
}

// The RCI is at least -100, so the combined value is at least half the RSI: an RSI clearly above twice
// the ceiling decides without the RCI. The rises minus the falls of the RSI window are the close's net
// change over it: a net rise makes the rises outweigh the falls, an RSI above 50 (49.9 leaves room for
// the rounding of the sums). And the combined value grows with both oscillators, so least values of
// the RCI and the RSI may put it above the ceiling before either is computed in full.
float CappedComboOsc(int s, const BarSeries& bars, float ceiling) {
  constexpr float kAbove = std::numeric_limits<float>::infinity();
  int lastBar = static_cast<int>(bars.LastBar);
  bool rsiWritten = s >= static_cast<int>(bars.FirstBar) + kRsiOffset - 1 && s <= lastBar;
  bool rciWritten = s >= kRciFirst && s <= lastBar;
  float rsiCeiling = 2 * ceiling + 0.01f;
  bool netRise = rsiWritten && bars.AdjClose[s] > bars.AdjClose[s - kRsiLength];
  if (netRise && rsiCeiling < 50) return kAbove;
  float rciFloor = rciWritten ? RciFloor(kRciLength, bars.AdjClose, s) : 0;
  if (ComboOsc(netRise ? 49.9f : 0, rciFloor) > ceiling) return kAbove;
  float rsi = rsiWritten ? RsiSlot(kRsiLength, bars.AdjClose, s) : 0;
  if (rsi > rsiCeiling || ComboOsc(rsi, rciFloor) > ceiling) return kAbove;
  float rci = rciWritten ? RciSlot(kRciLength, bars.AdjClose, s) : 0;
  return ComboOsc(rsi, rci);
}

bool IsOversold(int s, const BarSeries& bars) { return CappedComboOsc(s, bars, kOversoldLevel) <= kOversoldLevel; }

bool StockCriterion(int s, const BarSeries& bars) {
  return ClosedUpAboveFloor(s, bars) && TradesEnough(s, bars) && IsOversold(s, bars);
}

bool HasHistoryFor(int s, const BarSeries& bars) { return s - bars.FirstBar > kHistoryBars; }

ScreeningOutcome ScreeningRun(Workspace& ws, const ScreeningProgress& progress) {
  ScreeningOutcome outcome;
  outcome.searchBar = SearchBarOf(ws.CursorX);
  int s = outcome.searchBar;
  if (s < 1 || s > kSlots) {
    outcome.status = Status::Fail("検索日がカレンダーの範囲外です: " + std::to_string(s));
    return outcome;
  }
  outcome.searchDate = ws.calendar.CalendarDate[s];
  if (progress.showDate) progress.showDate(FormatDateSlashes(outcome.searchDate));
  StockTableReader table;
  if (outcome.status = table.Open(ws.DataDir); !outcome.status) return outcome;
  // The name is decoded only where it is shown or kept: most stocks are judged without it.
  std::string field;
  NameFileCheck nameFiles;
  for (int item = 1; !table.AtEnd(); ++item) {
    ws.bars.CurrentCode = table.NextCode();
    if (ws.bars.CurrentCode < kFirstStockCode) continue;
    if (outcome.status = nameFiles.ForCode(ws.DataDir, ws.bars.CurrentCode); !outcome.status) return outcome;
    if (!ReadNameRecord(ws.DataDir, ws.bars.CurrentCode, field)) continue;
    if (progress.showItem) progress.showItem(StockLabel(item, ws.bars.CurrentCode, DecodeNameField(field)));
    LoadBarSeries(ws.DataDir, ws.TimeFrame, ws.bars);
    AdjustBarSeries(ws.bars);
    if (!HasHistoryFor(s, ws.bars) || !StockCriterion(s, ws.bars)) continue;
    int number = static_cast<int>(outcome.passes.size()) + 1;
    std::string name = DecodeNameField(field);
    if (progress.showPass) progress.showPass(StockLabel(number, ws.bars.CurrentCode, name));
    outcome.passes.push_back({number, static_cast<int>(ws.bars.CurrentCode), std::move(name), ws.bars.AdjClose[s]});
  }
  outcome.status = WriteResultFile(ws.DataDir, outcome.searchDate, outcome.passes);
  return outcome;
}

}  // namespace kestrova
