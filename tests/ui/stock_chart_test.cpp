/*
 * Checks the layout and text functions behind the stock chart window against worked numbers. It
 * covers the 186 slots shown and their 5-unit x positions, the price scale with its headroom and
 * ticks, the readout and the slot under the pointer, candle shapes, the search-day marker,
 * date-axis dividers and the code read from a grid cell. ChartBarsTest gives each test an empty
 * BarSeries that SetBar fills one slot at a time. The date-axis tests copy DateAxisDividers output
 * into a comparable Divider struct.
 */
#include "ui/stock_chart.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/fixture.h"

namespace kestrova {
namespace {

// The first slot is the last bar minus 185, but never below 1: 300 gives 115, 187 gives 2, and
// anything up to 186, 0 included, gives 1.
TEST(StockChartTest, ShowsUpTo186SlotsEndingAtTheLastBar) {
  struct Case {
    float lastBar;
    int first;
  };
  for (Case c : {Case{300, 115}, Case{186, 1}, Case{187, 2}, Case{183, 1}, Case{150, 1}, Case{0, 1}}) {
    EXPECT_EQ(ChartFirstSlot(c.lastBar), c.first) << c.lastBar;
  }
  // ChartSlotX puts each slot 5 units right of the one before, counted from the first slot shown,
  // so slot 300 from first 115 lies at (300 - 115) × 5 = 925.
  EXPECT_EQ(ChartSlotX(115, 115), 0);
  EXPECT_EQ(ChartSlotX(300, 115), 925);  // the last body ends at 930
}

// With a fraction f the new edge e solves (bottom - e) / (top - e) = f; for 1050 over 950 and f =
// 0.1 that is e = (950 - 105) / 0.9 ≈ 938.9. A fraction of 0 leaves the bottom as it is.
TEST(StockChartTest, BottomEdgeLeavesALineBelowTheScale) {
  PriceScale scale{1050, 950};
  EXPECT_EQ(ChartBottomEdge(scale, 0), 950);
  EXPECT_EQ(ChartBottomEdge(scale, 0.5), 950);  // no room for a band
  float edge = ChartBottomEdge(scale, 0.1);
  EXPECT_NEAR((950 - edge) / (1050 - edge), 0.1, 1e-6);  // the band is a tenth of the new span
}

// Each case fixes step, base and tick list together: ticks start at TickBase(bottom) and rise by
// the step, keeping only those from the bottom up to top - 1. For 1300 over 950, base 900 is
// dropped below 950 and 1300 above 1299, leaving 1000, 1100 and 1200.
TEST(StockChartTest, TickStepKeepsTheLeadingDigitOfAFifthOfTheSpan) {
  struct Case {
    float top, bottom;
    double step, base;
    std::vector<double> ticks;
  };
  const Case cases[] = {
      {1300, 950, 100, 900, {1000, 1100, 1200}},  // 900 below the bottom, 1300 above top - 1
      {14000, 9500, 900, 9000, {9900, 10800, 11700, 12600, 13500}},
      {1240, 1000, 20, 1000, {1000, 1020, 1040, 1060, 1080, 1100, 1120, 1140, 1160, 1180, 1200, 1220}},
      {1250, 1000, 100, 1000, {1000, 1100, 1200}},
      {24000 + 95, 95, 4000, 0, {4000, 8000, 12000, 16000, 20000, 24000}},
      {60000 + 20000, 20000, 10000, 20000, {20000, 30000, 40000, 50000, 60000, 70000}},
      {140, 95, 20, 0, {100, 120}},
      {201, 150, 20, 100, {160, 180, 200}},  // 200 is top - 1 exactly
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TickStep(c.top, c.bottom), c.step) << c.top << " " << c.bottom;
    EXPECT_EQ(TickBase(c.bottom), c.base) << c.bottom;
    EXPECT_EQ(TickValues(c.top, c.bottom), c.ticks) << c.top << " " << c.bottom;
  }
  // A label is the tick as a whole number after one leading blank, with no digit grouping even at
  // six figures.
  EXPECT_EQ(TickLabel(1200), " 1200");
  EXPECT_EQ(TickLabel(10800), " 10800");
  EXPECT_EQ(TickLabel(100000), " 100000");
}

// A top under the bottom still yields a step of 20 but no ticks, and an infinite or NaN top also
// yields an empty list.
TEST(StockChartTest, TicksOfABrokenScaleEnd) {
  EXPECT_EQ(TickStep(500, 1000), 20);  // a top below the bottom
  EXPECT_TRUE(TickValues(500, 1000).empty());
  EXPECT_TRUE(TickValues(std::numeric_limits<float>::infinity(), 100).empty());
  EXPECT_TRUE(TickValues(std::numeric_limits<float>::quiet_NaN(), 100).empty());
}

class ChartBarsTest : public ::testing::Test {
 protected:
  // Writes the same value into the raw and the adjusted array of a slot, so a test wanting them to
  // differ overrides one afterwards, as with AdjLow below.
  void SetBar(int slot, float open, float high, float low, float close) {
    bars.OpenRaw[slot] = bars.AdjOpen[slot] = open;
    bars.HighRaw[slot] = bars.AdjHigh[slot] = high;
    bars.LowRaw[slot] = bars.AdjLow[slot] = low;
    bars.CloseRaw[slot] = bars.AdjClose[slot] = close;
  }

  // Every slot starts at zero, which these tests treat as a slot without prices.
  BarSeries bars;
};

// The top is the highest adjusted high times 1.05 and the bottom the lowest adjusted low times
// 0.95, over the priced slots from first to last.
TEST_F(ChartBarsTest, PriceRangeLeavesHeadroomAndSkipsSlotsWithoutPrices) {
  SetBar(10, 1000, 1230, 970, 1100);
  SetBar(11, 1100, 1150, 901, 1000);
  SetBar(12, 1000, 1000, 1000, 1000);
  bars.AdjLow[12] = 500;                            // adjusted, with its raw low standing
  PriceScale scale = ChartPriceRange(bars, 5, 12);  // slots 5..9 hold zeros
  EXPECT_EQ(scale.top, static_cast<float>(1230 * 1.05));
  EXPECT_EQ(scale.bottom, static_cast<float>(500 * 0.95));
  // With its raw low zeroed, slot 12 counts as without prices, so its adjusted low of 500 drops
  // out and the bottom falls back to slot 11's 901 × 0.95.
  bars.LowRaw[12] = 0;
  EXPECT_EQ(ChartPriceRange(bars, 5, 12).bottom, static_cast<float>(901 * 0.95));
  // A range without any priced slot gives a top and bottom of zero.
  PriceScale none = ChartPriceRange(bars, 1, 9);
  EXPECT_EQ(none.top, 0);
  EXPECT_EQ(none.bottom, 0);
}

// The change is (close - search close) / search close as a signed percent with two decimals: (1100
// - 1000) / 1000 gives +10.00%, (1100 - 1200) / 1200 gives -8.33%. A search close of 0 drops the
// change, and a false last flag shows only the close and change.
TEST_F(ChartBarsTest, ReadoutTellsTheBarAndItsChangeFromTheSearchClose) {
  Calendar calendar;
  calendar.CalendarRaw[10] = 51230;
  calendar.CalendarDate[10] = 20051230;
  SetBar(10, 1000, 1230.5f, 970, 1100);
  bars.Volume[10] = 123400;
  EXPECT_EQ(ChartReadoutText(calendar, bars, 10, 1000, true),
            "2005/12/30 始 1000 高 1230.5 安 970 終 1100 出来高 123400 検索日終値比 +10.00%");
  EXPECT_EQ(ChartReadoutText(calendar, bars, 10, 1200, true),
            "2005/12/30 始 1000 高 1230.5 安 970 終 1100 出来高 123400 検索日終値比 -8.33%");
  EXPECT_EQ(ChartReadoutText(calendar, bars, 10, 0, true), "2005/12/30 始 1000 高 1230.5 安 970 終 1100 出来高 123400");
  // Filled from the bar before: the close it carries, no volume.
  EXPECT_EQ(ChartReadoutText(calendar, bars, 10, 1000, false), "2005/12/30 売買なし 終 1100 検索日終値比 +10.00%");
  // Slot 11 has a date but zero prices, so the readout is the date alone.
  calendar.CalendarDate[11] = 20060104;
  EXPECT_EQ(ChartReadoutText(calendar, bars, 11, 1000, true), "2006/01/04");  // no prices on that day
}

// A slot spans 5 units from the first slot shown, so x in [0, 5) is slot 115 and 929.9 is the last
// slot, 300. From 930 on, or at any negative x, no slot is found.
TEST_F(ChartBarsTest, ReadoutFindsTheSlotUnderThePointerAndStepsOverSlotsWithoutPrices) {
  EXPECT_EQ(ChartSlotAt(0, 115, 300), 115);
  EXPECT_EQ(ChartSlotAt(4.99, 115, 300), 115);
  EXPECT_EQ(ChartSlotAt(5, 115, 300), 116);
  EXPECT_EQ(ChartSlotAt(929.9, 115, 300), 300);
  EXPECT_EQ(ChartSlotAt(930, 115, 300), std::nullopt);  // the band of the price labels
  EXPECT_EQ(ChartSlotAt(-0.1, 115, 300), std::nullopt);
  // Only slots 3, 4 and 7 hold prices in the range 1..8. A step moves to the next priced slot in
  // the given direction and stays put when there is none; from a current slot of 0 the first
  // forward step lands on the last priced slot.
  for (int slot : {3, 4, 7}) SetBar(slot, 10, 10, 10, 10);
  EXPECT_EQ(ChartReadoutStep(bars, 0, 1, 1, 8), 7);  // the first step starts at the last bar with prices
  EXPECT_EQ(ChartReadoutStep(bars, 7, -1, 1, 8), 4);
  EXPECT_EQ(ChartReadoutStep(bars, 4, 1, 1, 8), 7);
  EXPECT_EQ(ChartReadoutStep(bars, 3, -1, 1, 8), 3);  // nothing further that way
  EXPECT_EQ(ChartReadoutStep(bars, 7, 1, 1, 8), 7);
  // With the range starting at 4, slot 3 lies outside it and the backward step leaves it where it
  // is.
  EXPECT_EQ(ChartReadoutStep(bars, 3, -1, 4, 8), 3);
}

// An up candle, close above open, is hollow and its wick is split around the body: high down to
// close, then open down to low. Down and unchanged candles are filled with one wick from high to
// low. Each x is ChartSlotX of its slot, so slot 116 from first 115 lies at 5.
TEST_F(ChartBarsTest, UpCandlesAreHollowWithABrokenWickOthersFilledWithOneWick) {
  SetBar(116, 1000, 1200, 900, 1100);   // up
  SetBar(117, 1100, 1200, 900, 1000);   // down
  SetBar(118, 1050, 1060, 1040, 1050);  // unchanged
  SetBar(300, 10, 12, 9, 11);
  // Slots without prices yield no candle, which leaves four here.
  std::vector<Candle> candles = ChartCandles(bars, 115, 300);  // slot 115 and 119..299 hold no prices
  ASSERT_EQ(candles.size(), 4u);
  EXPECT_EQ(candles[0].x, 5);
  EXPECT_TRUE(candles[0].up);
  EXPECT_EQ(candles[0].open, 1000);
  EXPECT_EQ(candles[0].close, 1100);
  ASSERT_EQ(candles[0].wicks.size(), 2u);
  EXPECT_EQ(candles[0].wicks[0].from, 1200);
  EXPECT_EQ(candles[0].wicks[0].to, 1100);
  EXPECT_EQ(candles[0].wicks[1].from, 1000);
  EXPECT_EQ(candles[0].wicks[1].to, 900);
  for (int i : {1, 2}) {
    EXPECT_FALSE(candles[i].up);
    ASSERT_EQ(candles[i].wicks.size(), 1u);
    EXPECT_EQ(candles[i].wicks[0].from, bars.AdjHigh[116 + i]);
    EXPECT_EQ(candles[i].wicks[0].to, bars.AdjLow[116 + i]);
  }
  EXPECT_EQ(candles[3].x, 925);
}

// Only daily bars get the marker. It sits at the search slot's x, (250 - 75) × 5 = 875, with the
// slot's CalendarDate as yy/mm/dd. A slot of -1, one before the first slot shown or after LastBar,
// or one without prices gives none.
TEST_F(ChartBarsTest, SearchMarkerOnlyOnADrawnDailyCandle) {
  Calendar calendar;
  calendar.CalendarDate[250] = 20051014;
  SetBar(250, 1000, 1200, 900, 1100);
  bars.LastBar = 260;
  std::optional<SearchMarker> marker = ChartSearchMarker(kDaily, calendar, bars, 250, 75);
  ASSERT_TRUE(marker);
  EXPECT_EQ(marker->x, 875);
  EXPECT_EQ(marker->date, "05/10/14");
  EXPECT_FALSE(ChartSearchMarker(kWeekly, calendar, bars, 250, 75));
  EXPECT_FALSE(ChartSearchMarker(kMonthly, calendar, bars, 250, 75));
  EXPECT_FALSE(ChartSearchMarker(kDaily, calendar, bars, -1, 75));
  EXPECT_FALSE(ChartSearchMarker(kDaily, calendar, bars, 250, 251));  // before the first slot shown
  bars.LastBar = 249;
  EXPECT_FALSE(ChartSearchMarker(kDaily, calendar, bars, 250, 75));  // after the last bar
  bars.LastBar = 260;
  SetBar(250, 0, 0, 0, 0);
  EXPECT_FALSE(ChartSearchMarker(kDaily, calendar, bars, 250, 75));  // no candle on the day
}

// A calendar from stored yymmdd values, slot 1 first.
struct Divider {
  float x;
  bool grey;
  std::string label;
  float labelX;
  bool yearLabel;
  // The defaulted comparison lets whole lists of dividers be checked in one EXPECT_EQ.
  bool operator==(const Divider&) const = default;
};

// Copies each DateDivider over the full kSlots span from slot first into a Divider, so expected
// lists can be written as braced values.
std::vector<Divider> Dividers(int16_t timeFrame, const Calendar& calendar, int first) {
  std::vector<Divider> out;
  for (const DateDivider& d : DateAxisDividers(timeFrame, calendar, first, kSlots)) {
    out.push_back({d.x, d.grey, d.label, d.labelX, d.yearLabel});
  }
  return out;
}

// Daily bars mark each new month with a black divider at the middle of its first slot, (slot -
// first) × 5 + 2.5, labelled with the month; slot 4 gives 17.5. A new year adds a grey divider at
// the same x with two year digits, its label at the slot's left edge, 15. Weekly bars draw grey
// lines here only for December, March and June besides the year, monthly bars the year alone.
// Nothing is marked from slot 8, which has no date.
TEST(DateAxisTest, EachTimeFrameMarksItsMonthsAndEveryYearUpToTheFirstSlotWithoutADate) {
  // Slots 1..7: Nov, Dec, Dec, Jan (new year), Feb, Mar, Jun; slot 8 has no date, slot 9 would be July.
  Calendar calendar = testing::CalendarOf({991130, 991201, 991215, 103, 207, 306, 605, 0, 705});
  EXPECT_EQ(Dividers(kDaily, calendar, 1), (std::vector<Divider>{{7.5f, false, "12", 7.5f, false},
                                                                 {17.5f, false, "1", 17.5f, false},
                                                                 {17.5f, true, "00", 15, true},
                                                                 {22.5f, false, "2", 22.5f, false},
                                                                 {27.5f, false, "3", 27.5f, false},
                                                                 {32.5f, false, "6", 32.5f, false}}));
  EXPECT_EQ(Dividers(kWeekly, calendar, 1), (std::vector<Divider>{{7.5f, true, "12", 7.5f, false},
                                                                  {17.5f, true, "00", 15, true},
                                                                  {27.5f, true, "3", 27.5f, false},
                                                                  {32.5f, true, "6", 32.5f, false}}));
  EXPECT_EQ(Dividers(kMonthly, calendar, 1), (std::vector<Divider>{{17.5f, true, "00", 15, true}}));
  // From slot 3 on, x counts from slot 3 and December is already the month in force.
  EXPECT_EQ(Dividers(kMonthly, calendar, 3), (std::vector<Divider>{{7.5f, true, "00", 5, true}}));
  // From slot 3 December is in force at the first slot, so the first daily divider is January's at
  // (4 - 3) × 5 + 2.5 = 7.5.
  EXPECT_EQ(Dividers(kDaily, calendar, 3).front(), (Divider{7.5f, false, "1", 7.5f, false}));
  // An empty calendar yields no dividers.
  EXPECT_TRUE(Dividers(kDaily, Calendar{}, 1).empty());
}

// A history shorter than the calendar leaves its first slots empty: the axis passes over them, takes
// the first date as the month and year in force, and still ends at an empty slot after the dates.
TEST(DateAxisTest, PassesOverTheEmptySlotsBeforeTheFirstDate) {
  // Slots 1 and 2 are empty, November 2019 to January 2020 fill slots 3 to 5, slot 6 is empty and
  // slot 7 holds March. Monthly from slot 1 marks only 2020 at slot 5: (5 - 1) × 5 + 2.5 = 22.5,
  // label at 20. Daily from slot 2 marks December at 12.5, then January and its year at 17.5, and
  // stops at slot 6.
  Calendar calendar = testing::CalendarOf({0, 0, 191130, 191231, 200131, 0, 200331});
  EXPECT_EQ(Dividers(kMonthly, calendar, 1), (std::vector<Divider>{{22.5f, true, "20", 20, true}}));
  EXPECT_EQ(Dividers(kDaily, calendar, 2),
            (std::vector<Divider>{
                {12.5f, false, "12", 12.5f, false}, {17.5f, false, "1", 17.5f, false}, {17.5f, true, "20", 15, true}}));
  // A calendar of only empty slots gives nothing.
  EXPECT_TRUE(Dividers(kMonthly, testing::CalendarOf({0, 0, 0}), 1).empty());
}

// A cell's text is trimmed of blanks and read as a whole number; empty, non-digit and decimal text
// are refused, and so is 40000.
TEST(StockChartTest, ChartCodeOfAGridCell) {
  EXPECT_EQ(ChartCodeOf("1301"), 1301);
  EXPECT_EQ(ChartCodeOf(" 1301 "), 1301);
  EXPECT_FALSE(ChartCodeOf(""));  // an emptied row
  EXPECT_FALSE(ChartCodeOf("abc"));
  EXPECT_FALSE(ChartCodeOf("13.5"));
  EXPECT_FALSE(ChartCodeOf("40000"));
}

}  // namespace
}  // namespace kestrova
