/*
 * Decides, for the slot under the cursor, whether a search is refused, treated as a bottom zone or
 * treated as a technical rebound, and returns the decision with its title and message text.
 * MarketPhaseCheck checks the slot's range and date first. It then tries the breadth V-bottom on
 * data already in the workspace. Only when that fails does it load the composite series, adjust
 * it, compute its indicators, state codes and bars since the 60-bar high, and apply the turn and
 * deep-decline rules to that slot.
 */
#include "screening/market_phase.h"

#include <cmath>

#include "data/bar_series.h"
#include "data/calendar.h"
#include "data/file_io.h"
#include "data/formats.h"
#include "indicators/breadth.h"
#include "indicators/indicator_pass.h"
#include "market/codes.h"
#include "screening/high_scan.h"

namespace kestrova {

namespace {

constexpr float kBreadthFloor = 70;

bool IsOneOf(float value, float a, float b) { return value == a || value == b; }

// The date of a slot as "yyyy/mm/dd", or nothing for a slot without a date.
std::string SlotDateText(const Calendar& calendar, int slot) {
  int32_t date = CalendarDateAt(calendar, slot);
  // A calendar date of 0 marks a slot without a date, which yields the empty text.
  return date == 0 ? std::string() : FormatDateSlashes(date);
}

// The refusal of a day that cannot be searched; its title carries the date when there is one.
PhaseDecision Refusal(int searchBar, const std::string& date) {
  return {MarketPhase::kRefused, searchBar, "検索不可：" + date,
          "保有している過去データが足りないため、この日付では検索出来ません。"};
}

PhaseDecision Announcement(const Workspace& ws, int searchBar, bool bottomZone) {
  std::string date = SlotDateText(ws.calendar, searchBar);
  if (bottomZone) {
    return {MarketPhase::kBottomZone, searchBar, "底値圏検索：" + date, "６０日以内の成功確率は９０％以上です。"};
  }
  return {MarketPhase::kTechnicalRebound, searchBar, "技術的反発検索：" + date,
          "技術的な反発が期待できそうな銘柄を検索します。"};
}

}  // namespace

int SearchBarOf(float cursorX) {
  // Shifts the cursor by 20 and rounds to the nearest slot, so a cursorX of 279.6 gives slot 300.
  // NaN or huge values give -1, which the range check refuses.
  double slot = std::nearbyint(static_cast<double>(cursorX) + 20);
  return std::fabs(slot) < 1e9 ? static_cast<int>(slot) : -1;
}

bool BreadthVBottom(const Series& breadth, int a) {
  float r0 = breadth[a], r1 = breadth[a - 1], r2 = breadth[a - 2];
  // A V: the middle value is at or below the floor, the value before it is not lower, and the
  // value after it is strictly higher. For example, 75, 68, 72 qualifies.
  return r1 <= kBreadthFloor && r2 >= r1 && r1 < r0;
}

bool TurnRule(const Workspace& ws, int a) {
  const IndicatorSeries& in = ws.indicators;
  const StateCodes& c = ws.codes;
  // Every condition must hold on slot a; the state codes are compared with exact values.
  return in.ElasticShort[a] <= 0 && in.ElasticMid[a] <= -4 && in.ElasticLong[a] <= -6 && ws.BarsSinceHigh60[a] >= 30 &&
         IsOneOf(c.DirElasticShort[a], 1, 4) && IsOneOf(c.DirElasticMid[a], 1, 4) && c.DirElasticLong[a] == 4 &&
         IsOneOf(c.DirMShort[a], 1, 4) && IsOneOf(c.DirMMid[a], 3, 5) && c.CandleDir[a] == 1 && c.DirAdjHigh[a] == 1 &&
         c.DirAdjLow[a] == 1;
}

bool DeepDeclineRule(const Workspace& ws, int a) {
  const IndicatorSeries& in = ws.indicators;
  const StateCodes& c = ws.codes;
  return in.ElasticShort[a] <= -4 && in.ElasticMid[a] <= -6 && in.ElasticLong[a] <= -8 && in.MShort[a] <= -2.5f &&
         in.MMid[a] <= -3 && ws.BarsSinceHigh60[a] >= 30 && IsOneOf(c.DirElasticShort[a], 1, 4) &&
         c.DirElasticMid[a] == 4 && c.BarsSinceDeadCross[a] >= 24 && c.CrossElasticShortMid[a] == 4 &&
         c.CrossElasticMidLong[a] == 4 && c.CrossElasticShortLong[a] == 4 && c.CandleDir[a] == 1 &&
         c.DirAdjHigh[a] == 1 && c.CrossRawElasticShort[a] == 1;
}

void LoadMarketIndicators(Workspace& ws, const Store& store) {
  ws.bars.CurrentCode = kCompositeCode;
  LoadBarSeries(ws.DataDir, ws.TimeFrame, ws.bars, store);
  // Adjustment comes first, because the indicators and the 60-bar high scan read the adjusted
  // series.
  AdjustBarSeries(ws.bars);
  IndicatorPass(ws.bars, ws.indicators, ws.codes);
  ScanHighs(ws.bars, ws.BarsSinceHigh60);
}

bool IsBottomZone(const Workspace& ws, int a) {
  // Repeats the breadth test, so this can be called without MarketPhaseCheck's shortcut.
  return BreadthVBottom(ws.BreadthRatio, a) || TurnRule(ws, a) || DeepDeclineRule(ws, a);
}

Status CheckMarketFiles(const std::string& dataDir, int16_t timeFrame) {
  // Checks the three series' price files in turn and fails on the first that cannot be read.
  for (float code : {kCompositeCode, kRisingCode, kFallingCode}) {
    std::string path = PriceFilePath(dataDir, timeFrame, static_cast<int>(code));
    if (!ReadableFileSize(path)) return Status::Fail(CannotOpen("市場系列の価格ファイル", path));
  }
  return Status::Ok();
}

PhaseDecision MarketPhaseCheck(Workspace& ws) {
  int a = SearchBarOf(ws.CursorX);
  if (a <= kMinimumSlot || a > kSlots) return Refusal(a, SlotDateText(ws.calendar, a));
  // A slot without a date inside a sound calendar has no day to search.
  if (!SlotHoldsDate(ws.calendar, a)) return Refusal(a, std::string());
  // A V-bottom of the breadth ratio decides alone; the market series is not even loaded.
  if (BreadthVBottom(ws.BreadthRatio, a)) return Announcement(ws, a, true);
  // Replaces the workspace's bars, indicators, codes and BarsSinceHigh60 with those of the
  // composite series.
  LoadMarketIndicators(ws);
  return Announcement(ws, a, IsBottomZone(ws, a));
}

}  // namespace kestrova
