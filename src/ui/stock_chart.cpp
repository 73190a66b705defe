/*
 * Computes the chart's geometry from a BarSeries and a Calendar without drawing. ChartSlotX turns
 * slots into x from the first slot shown, and ChartPriceRange and ChartBottomEdge set the vertical
 * scale. TickStep and TickBase feed TickValues. Candles, dividers, the marker and the readout take
 * the same first slot, so they line up, and their loops are clamped to slots 1..kSlots.
 */
#include "ui/stock_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "data/calendar.h"
#include "data/formats.h"
#include "ui/chart_axis.h"
#include "ui/result_rules.h"

namespace kestrova {

namespace {

constexpr double kSmallestStep = 20;

// Cuts a value down to a multiple of `unit`.
double CutDown(double value, double unit) { return unit * std::floor(value / unit); }

// The leading digit of a step of 1000 or more, times its power of ten.
double LeadingDigit(double step) {
  // Keeps only the leading digit: 2400 becomes 2000 and 12000 becomes 10000. Steps under 1000 are
  // already single-digit hundreds.
  if (step >= 10000) return CutDown(step, 10000);
  if (step >= 1000) return CutDown(step, 1000);
  return step;
}

// Whether a change to this month gets a divider in the time frame.
bool MarksMonth(int16_t timeFrame, int month) {
  if (timeFrame == kDaily) return true;
  return timeFrame == kWeekly && month % 3 == 0;
}

}  // namespace

std::optional<int16_t> ChartCodeOf(std::string_view cell) {
  std::optional<double> code = CellNumber(cell);
  if (!code || *code != std::floor(*code) || *code < INT16_MIN || *code > INT16_MAX) return std::nullopt;
  return static_cast<int16_t>(*code);
}

// The float is truncated: a lastBar of 300 gives 115, and one of 100 gives 1.
int ChartFirstSlot(float lastBar) { return std::max(static_cast<int>(lastBar) - kChartLookback, 1); }

float ChartSlotX(int slot, int first) { return static_cast<float>(slot - first) * kChartSlotWidth; }

PriceScale ChartPriceRange(const BarSeries& bars, int first, int last) {
  float highest = 0;
  std::optional<float> lowest;
  for (int slot = std::max(first, 1); slot <= std::min(last, kSlots); ++slot) {
    highest = std::max(highest, bars.AdjHigh[slot]);
    // Slots whose LowRaw is 0 are left out of the low, so they cannot pull the bottom down to 0.
    if (bars.LowRaw[slot] != 0 && (!lowest || bars.AdjLow[slot] < *lowest)) lowest = bars.AdjLow[slot];
  }
  return {static_cast<float>(highest * kChartTopMargin), static_cast<float>(lowest.value_or(0) * kChartBottomMargin)};
}

float ChartBottomEdge(const PriceScale& scale, double share) {
  if (!(share > 0 && share < 0.5)) return scale.bottom;
  // Solves (bottom - edge) / (top - edge) = share for edge: top 1050, bottom 950 and share 0.1
  // give about 938.9. The negated test also sends a NaN share to the plain bottom.
  return static_cast<float>((scale.bottom - share * scale.top) / (1 - share));
}

double TickStep(float top, float bottom) {
  double span = static_cast<double>(top) - bottom;
  // Rounds span / 5 to a multiple of 100: a span of 2200 gives 400, and 12000 gives 2400, then
  // 2000. Below 250 the result is 0, which is replaced by 20 so that the tick loop always
  // advances.
  double step = LeadingDigit(100 * std::floor(span / 500 + 0.5));
  return step > 0 ? step : kSmallestStep;
}

double TickBase(float bottom) {
  for (double unit : {10000.0, 1000.0, 100.0}) {
    if (bottom >= unit) return CutDown(bottom, unit);
  }
  return 0;
}

std::vector<double> TickValues(float top, float bottom) {
  std::vector<double> values;
  if (!std::isfinite(top) || !std::isfinite(bottom)) return values;  // a scale without end has none
  double step = TickStep(top, bottom);
  // With bottom 950, top 3150 and step 400, the loop starts at 900 and skips it as below the
  // bottom, then keeps 1300 through 2900. The top - 1 limit drops a tick that would sit at the
  // very top.
  for (double v = TickBase(bottom); v <= top; v += step) {
    if (v >= bottom && v <= static_cast<double>(top) - 1) values.push_back(v);
  }
  return values;
}

std::string TickLabel(double value) { return std::string(" ").append(FormatShortestDouble(value)); }

bool SlotHasPrices(const BarSeries& bars, int slot) { return bars.AdjHigh[slot] != 0 || bars.AdjLow[slot] != 0; }

std::vector<Candle> ChartCandles(const BarSeries& bars, int first, int lastBar) {
  std::vector<Candle> candles;
  for (int slot = std::max(first, 1); slot <= std::min(lastBar, kSlots); ++slot) {
    if (!SlotHasPrices(bars, slot)) continue;
    Candle candle{
        ChartSlotX(slot, first), bars.AdjOpen[slot] < bars.AdjClose[slot], bars.AdjOpen[slot], bars.AdjClose[slot], {}};
    if (candle.up) {
      // A rising candle is hollow, so its wick is split into the parts above and below the body. A
      // falling candle has one wick from high to low behind its filled body.
      candle.wicks = {{bars.AdjHigh[slot], bars.AdjClose[slot]}, {bars.AdjOpen[slot], bars.AdjLow[slot]}};
    } else {
      candle.wicks = {{bars.AdjHigh[slot], bars.AdjLow[slot]}};
    }
    candles.push_back(std::move(candle));
  }
  return candles;
}

std::vector<DateDivider> DateAxisDividers(int16_t timeFrame, const Calendar& calendar, int first, int last) {
  std::vector<DateDivider> dividers;
  first = std::max(first, 1);
  last = std::min(last, kSlots);
  int dated = FirstDatedSlot(calendar, first, last);
  if (dated > last) return dividers;
  // The first dated slot seeds the previous month and year, so it never gets a divider itself;
  // only later changes do.
  int previousYear = YearOf(calendar.CalendarDate[dated]);
  int previousMonth = MonthOf(calendar.CalendarDate[dated]);
  for (int slot = dated; slot <= last; ++slot) {
    if (!SlotHoldsDate(calendar, slot)) break;
    int32_t date = calendar.CalendarDate[slot];
    float x = ChartSlotX(slot, first), xm = x + kChartSlotWidth / 2;
    if (MonthOf(date) != previousMonth && MarksMonth(timeFrame, MonthOf(date))) {
      dividers.push_back({xm, timeFrame == kWeekly, std::to_string(MonthOf(date)), xm, false});
    }
    previousMonth = MonthOf(date);
    if (YearOf(date) != previousYear) {
      // In a January slot, the month divider is pushed before the year divider at the same x. The
      // year label starts at the slot's left edge instead of its centre.
      dividers.push_back({xm, true, TwoDigits(YearOf(date)), x, true});
      previousYear = YearOf(date);
    }
  }
  return dividers;
}

std::optional<SearchMarker> ChartSearchMarker(int16_t timeFrame, const Calendar& calendar, const BarSeries& bars,
                                              int searchSlot, int first) {
  if (timeFrame != kDaily || searchSlot < std::max(first, 1) || searchSlot > static_cast<int>(bars.LastBar) ||
      searchSlot > kSlots || !SlotHasPrices(bars, searchSlot)) {
    return std::nullopt;
  }
  return SearchMarker{ChartSlotX(searchSlot, first), FormatShortDate(calendar.CalendarDate[searchSlot])};
}

std::optional<int> ChartSlotAt(double x, int first, int lastBar) {
  if (!(x >= 0)) return std::nullopt;
  // With x = 12.4 and first 115, the slot is 117. The negated test rejects negative x and NaN.
  double slot = first + std::floor(x / kChartSlotWidth);
  if (slot > std::min(lastBar, kSlots)) return std::nullopt;
  return static_cast<int>(slot);
}

int ChartReadoutStep(const BarSeries& bars, int slot, int step, int first, int lastBar) {
  int last = std::min(lastBar, kSlots);
  if (slot == 0) {
    // From no slot, the search starts just past the last slot and moves left, so it finds the last
    // slot with prices. If none is found, that start past the end is turned back into 0.
    slot = last + 1;
    step = -1;
  }
  for (int next = slot + step; next >= std::max(first, 1) && next <= last; next += step) {
    if (SlotHasPrices(bars, next)) return next;
  }
  return slot > last ? 0 : slot;
}

bool StoredWithoutTrade(const std::vector<PriceRecord>& stored, int slot) {
  return slot >= 1 && slot <= static_cast<int>(stored.size()) && stored[slot - 1].open == 0;
}

std::string ChartReadoutText(const Calendar& calendar, const BarSeries& bars, int slot, float searchClose,
                             bool traded) {
  std::string text = FormatDateSlashes(CalendarDateAt(calendar, slot));
  if (slot < 1 || slot > kSlots || !SlotHasPrices(bars, slot)) return text;
  std::string close = " 終 " + FormatShortestFloat(bars.AdjClose[slot]);
  if (traded) {
    text += " 始 " + FormatShortestFloat(bars.AdjOpen[slot]) + " 高 " + FormatShortestFloat(bars.AdjHigh[slot]) +
            " 安 " + FormatShortestFloat(bars.AdjLow[slot]) + close + " 出来高 " +
            FormatShortestDouble(bars.Volume[slot]);
  } else {
    text += " 売買なし" + close;
  }
  if (searchClose > 0) {
    double change = (static_cast<double>(bars.AdjClose[slot]) - searchClose) / searchClose * 100;
    text += " 検索日終値比 " + FormatFixed(change, 2, true) + "%";
  }
  return text;
}

}  // namespace kestrova
