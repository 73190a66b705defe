#pragma once
// What the stock chart draws, worked out without a window: the slots shown, the price scale with its
// rounded tick values, the candles, the month and year dividers of the date axis and the search-day
// marker. Chart x runs from 0 at the left edge to 1000 at the right edge, 5 units per slot from the
// first slot shown.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_writer.h"
#include "data/workspace.h"

namespace kestrova {

constexpr int kChartLookback = 185;
constexpr float kChartSlotWidth = 5;
constexpr float kChartPictureWidth = 1000;

// The code of a grid cell whose text is a whole 16-bit number; nothing for an emptied cell.
std::optional<int16_t> ChartCodeOf(std::string_view cell);

// The first slot shown: 185 slots before LastBar, or 1.
int ChartFirstSlot(float lastBar);
// The x of a slot's left edge.
float ChartSlotX(int slot, int first);

struct PriceScale {
  float top = 0;
  float bottom = 0;
};

// 1.05 x the highest AdjHigh over slots first..last at the top; 0.95 x the lowest AdjLow of those
// slots with prices (LowRaw not 0) at the bottom, 0 when none has prices.
PriceScale ChartPriceRange(const BarSeries& bars, int first, int last);

// The value at the picture's lower edge that leaves the lowest `share` of the picture (a line of text)
// below the scale's bottom, so that nothing drawn down to the bottom reaches into it. A share of a half
// or more leaves the bottom at the edge.
float ChartBottomEdge(const PriceScale& scale, double share);

// (top - bottom) / 5 rounded to a multiple of 100 and cut to its leading digit: 100 .. 900, 1000 ..
// 9000, 10000, 20000 ...; 20 when the span is below 250.
double TickStep(float top, float bottom);
// The bottom cut down to a multiple of 10000, 1000 or 100, whichever is the largest not above it; 0
// below 100.
double TickBase(float bottom);
// The values that get a tick: base, base + step, ... from bottom up to top - 1.
std::vector<double> TickValues(float top, float bottom);
// A tick value as its label: one blank, then the plain number.
std::string TickLabel(double value);

struct Wick {
  float from = 0;
  float to = 0;
};

// The candle of one slot: the body from (x, open) to (x + 5, close); the wicks stand at x + 5/2.
struct Candle {
  float x = 0;
  bool up = false;  // red and hollow with the wick broken by the body; otherwise blue and filled
  float open = 0;
  float close = 0;
  std::vector<Wick> wicks;
};

// A slot without prices (AdjHigh and AdjLow both 0) has no candle.
bool SlotHasPrices(const BarSeries& bars, int slot);
// The candles of slots first..lastBar.
std::vector<Candle> ChartCandles(const BarSeries& bars, int first, int lastBar);

// One dotted divider of the date axis, from the bottom edge to the top edge, with its label: a month
// number whose upper-left corner is at the top edge, or a two-digit year standing on the bottom edge.
struct DateDivider {
  float x = 0;
  bool grey = false;  // grey, or the text colour
  std::string label;
  float labelX = 0;
  bool yearLabel = false;  // grey on the bottom edge; a month label is black at the top edge
};

// The dividers of the dated slots of first..last, from the first date up to the next slot without one
// (a calendar shorter than 300 periods has its empty slots first): every change of month
// (daily), every change to month 3, 6, 9 or 12 (weekly, grey), none (monthly); and every change of
// year, in grey, in every time frame.
std::vector<DateDivider> DateAxisDividers(int16_t timeFrame, const Calendar& calendar, int first, int last);

// The search day of the daily chart: its date yy/mm/dd ends at x, the magenta line stands at x + 5/3.
struct SearchMarker {
  float x = 0;
  std::string date;
};

// Only in the daily chart, and only when the search slot is shown and has a candle.
std::optional<SearchMarker> ChartSearchMarker(int16_t timeFrame, const Calendar& calendar, const BarSeries& bars,
                                              int searchSlot, int first);

// The slot under chart x among first..lastBar, or nothing outside them.
std::optional<int> ChartSlotAt(double x, int first, int lastBar);
// The slot the readout steps to from `slot` (step -1 or 1): the nearest slot with prices that way
// within first..lastBar; `slot` itself when there is none. From no slot (0) it starts at the last one.
int ChartReadoutStep(const BarSeries& bars, int slot, int step, int first, int lastBar);
// Whether the price file stores the slot without an open, so that the loader filled it from the bar
// before: a day (week, month) without trade.
bool StoredWithoutTrade(const std::vector<PriceRecord>& stored, int slot);
// What the readout tells of a slot: its date, the adjusted open, high, low and close, the volume, and
// the close's change from the search-day close when that is known (above 0):
// "2005/12/30 始 1000 高 1200 安 900 終 1100 出来高 5000 検索日終値比 +10.00%". A slot without trade
// says so and tells only the close it carries from the last trade, without a volume:
// "2005/12/30 売買なし 終 1100 検索日終値比 +10.00%". A slot without prices tells its date alone.
std::string ChartReadoutText(const Calendar& calendar, const BarSeries& bars, int slot, float searchClose, bool traded);

}  // namespace kestrova
