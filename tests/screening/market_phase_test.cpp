/*
 * Tests the market-phase decision for a cursor position, using MarketFixture workspaces, along
 * with the rules behind it. MarketPhaseCheck refuses positions with too little history or without
 * a calendar date. It announces a bottom zone from a breadth V bottom without loading a series. In
 * a flat market it loads 1004 and announces a technical rebound. The turn and deep-decline rules
 * are each tested from a day that meets every condition at its boundary, changing one field per
 * case.
 */
#include <gtest/gtest.h>

#include <functional>

#include "market_fixture.h"
#include "screening/market_phase.h"

namespace kestrova {
namespace {

using testing::MarketFixture;

const std::string kRefusalText = "保有している過去データが足りないため、この日付では検索出来ません。";

// In these cases the search slot is CursorX + 20, so 80 gives slot 100 and -19 gives slot 1. Both
// slots are refused but still show their dates. Slot 70 (date zeroed), slot 0 and slots past 300
// are refused with an empty date.
TEST(MarketPhaseCheck, RefusesTooLittleHistoryAndSlotsOutsideTheCalendar) {
  MarketFixture market;
  Workspace ws = market.StartUp();
  ws.calendar.CalendarDate[70] = 0;  // a slot without a date
  struct Case {
    float cursorX;
    const char* title;
  };
  const Case cases[] = {{80, "検索不可：2005/05/20"}, {-19, "検索不可：2005/01/03"}, {50, "検索不可："},
                        {-20, "検索不可："},          {-1000, "検索不可："},         {281, "検索不可："},
                        {5000, "検索不可："}};
  for (const Case& c : cases) {
    ws.CursorX = c.cursorX;
    PhaseDecision decision = MarketPhaseCheck(ws);
    EXPECT_EQ(decision.phase, MarketPhase::kRefused) << c.cursorX;
    EXPECT_EQ(decision.title, c.title) << c.cursorX;
    EXPECT_EQ(decision.text, kRefusalText);
  }
  EXPECT_EQ(ws.bars.CurrentCode, 0);  // nothing was loaded
}

// Cursor 81 gives slot 101, the first slot that is not refused here.
TEST(MarketPhaseCheck, FlatMarketAnnouncesATechnicalRebound) {
  MarketFixture market;
  Workspace ws = market.StartUp();
  ws.CursorX = 81;
  PhaseDecision decision = MarketPhaseCheck(ws);
  EXPECT_EQ(decision.phase, MarketPhase::kTechnicalRebound);
  EXPECT_EQ(decision.searchBar, 101);
  EXPECT_EQ(decision.title, "技術的反発検索：2005/05/23");
  EXPECT_EQ(decision.text, "技術的な反発が期待できそうな銘柄を検索します。");
  EXPECT_EQ(ws.bars.CurrentCode, 1004);
}

// The cases require the middle value to be at most 70 and strictly below the latest value. The
// value before it must not be lower: 59, 60, 61 fails, while 60, 60, 61 holds. A rise of 0.0001 is
// enough.
TEST(BreadthVBottom, NeedsTheMiddleAtOrBelow70AndARiseAfterIt) {
  struct Case {
    float r2, r1, r0;
    bool bottom;
  };
  const Case cases[] = {{75, 70, 70.5f, true}, {75, 70.01f, 70.5f, false}, {60, 60, 61, true},
                        {65, 60, 60, false},   {59, 60, 61, false},        {90, 20, 20.0001f, true}};
  for (const Case& c : cases) {
    Series breadth{};
    breadth[198] = c.r2;
    breadth[199] = c.r1;
    breadth[200] = c.r0;
    EXPECT_EQ(BreadthVBottom(breadth, 200), c.bottom) << c.r2 << " " << c.r1 << " " << c.r0;
  }
}

// Cursor 240 is slot 260. Breadth of 75, 70, 70.5 on slots 258–260 forms the V.
TEST(MarketPhaseCheck, BreadthVBottomAnnouncesABottomZoneWithoutLoadingTheMarket) {
  MarketFixture market;
  Workspace ws = market.StartUp();
  ws.BreadthRatio[258] = 75;
  ws.BreadthRatio[259] = 70;
  ws.BreadthRatio[260] = 70.5f;
  ws.CursorX = 240;
  PhaseDecision decision = MarketPhaseCheck(ws);
  EXPECT_EQ(decision.phase, MarketPhase::kBottomZone);
  EXPECT_EQ(decision.title, "底値圏検索：2005/12/30");
  EXPECT_EQ(decision.text, "６０日以内の成功確率は９０％以上です。");
  EXPECT_EQ(ws.bars.CurrentCode, 0);
}

constexpr int kDay = 200;

// A day on which every condition of the turn rule holds at its boundary.
Workspace TurnDay() {
  Workspace ws;
  IndicatorSeries& in = ws.indicators;
  StateCodes& c = ws.codes;
  in.ElasticShort[kDay] = 0, in.ElasticMid[kDay] = -4, in.ElasticLong[kDay] = -6;
  ws.BarsSinceHigh60[kDay] = 30;
  c.DirElasticShort[kDay] = 1, c.DirElasticMid[kDay] = 4, c.DirElasticLong[kDay] = 4;
  c.DirMShort[kDay] = 4, c.DirMMid[kDay] = 5, c.CandleDir[kDay] = 1, c.DirAdjHigh[kDay] = 1, c.DirAdjLow[kDay] = 1;
  return ws;
}

// A day on which every condition of the deep-decline rule holds at its boundary.
Workspace DeepDeclineDay() {
  Workspace ws;
  IndicatorSeries& in = ws.indicators;
  StateCodes& c = ws.codes;
  in.ElasticShort[kDay] = -4, in.ElasticMid[kDay] = -6, in.ElasticLong[kDay] = -8;
  in.MShort[kDay] = -2.5f, in.MMid[kDay] = -3;
  ws.BarsSinceHigh60[kDay] = 30;
  c.DirElasticShort[kDay] = 4, c.DirElasticMid[kDay] = 4, c.BarsSinceDeadCross[kDay] = 24;
  c.CrossElasticShortMid[kDay] = 4, c.CrossElasticMidLong[kDay] = 4, c.CrossElasticShortLong[kDay] = 4;
  c.CandleDir[kDay] = 1, c.DirAdjHigh[kDay] = 1, c.CrossRawElasticShort[kDay] = 1;
  return ws;
}

// One named change to a boundary day, and whether the rule must still hold after it.
struct RuleCase {
  const char* change;
  std::function<void(Workspace&)> apply;
  bool holds;
};

// The cases show which changes still pass. Mid direction may be 1 or 4, and MMid direction may be
// 3 or 5. Long direction 1, MShort direction 3 and MMid direction 1 all fail. The value thresholds
// 0, -4 and -6 and the 30 bars since the high are inclusive.
TEST(TurnRule, EveryThresholdIsInclusiveAndEveryConditionCounts) {
  const RuleCase cases[] = {
      {"boundary", [](Workspace&) {}, true},
      {"ElasticShort above 0", [](Workspace& ws) { ws.indicators.ElasticShort[kDay] = 0.001f; }, false},
      {"ElasticMid above -4", [](Workspace& ws) { ws.indicators.ElasticMid[kDay] = -3.99f; }, false},
      {"ElasticLong above -6", [](Workspace& ws) { ws.indicators.ElasticLong[kDay] = -5.99f; }, false},
      {"high 29 bars ago", [](Workspace& ws) { ws.BarsSinceHigh60[kDay] = 29; }, false},
      {"short turned down", [](Workspace& ws) { ws.codes.DirElasticShort[kDay] = 5; }, false},
      {"mid rising", [](Workspace& ws) { ws.codes.DirElasticMid[kDay] = 1; }, true},
      {"long only rising", [](Workspace& ws) { ws.codes.DirElasticLong[kDay] = 1; }, false},
      {"MShort falling", [](Workspace& ws) { ws.codes.DirMShort[kDay] = 3; }, false},
      {"MMid falling", [](Workspace& ws) { ws.codes.DirMMid[kDay] = 3; }, true},
      {"MMid rising", [](Workspace& ws) { ws.codes.DirMMid[kDay] = 1; }, false},
      {"down candle", [](Workspace& ws) { ws.codes.CandleDir[kDay] = 3; }, false},
      {"equal high", [](Workspace& ws) { ws.codes.DirAdjHigh[kDay] = 0; }, false},
      {"lower low", [](Workspace& ws) { ws.codes.DirAdjLow[kDay] = 3; }, false},
  };
  for (const RuleCase& c : cases) {
    Workspace ws = TurnDay();
    c.apply(ws);
    EXPECT_EQ(TurnRule(ws, kDay), c.holds) << c.change;
  }
}

// The short direction may be 1 or 4, but 5 fails, and the mid direction must stay 4. At least 24
// bars must have passed since the dead cross. All three elastic crosses must be 4, while the raw
// cross must be 1. The low's direction is not checked.
TEST(DeepDeclineRule, EveryThresholdIsInclusiveAndEveryConditionCounts) {
  const RuleCase cases[] = {
      {"boundary", [](Workspace&) {}, true},
      {"ElasticShort above -4", [](Workspace& ws) { ws.indicators.ElasticShort[kDay] = -3.99f; }, false},
      {"ElasticLong above -8", [](Workspace& ws) { ws.indicators.ElasticLong[kDay] = -7.99f; }, false},
      {"MShort above -2.5", [](Workspace& ws) { ws.indicators.MShort[kDay] = -2.49f; }, false},
      {"MMid above -3", [](Workspace& ws) { ws.indicators.MMid[kDay] = -2.99f; }, false},
      {"short rising", [](Workspace& ws) { ws.codes.DirElasticShort[kDay] = 1; }, true},
      {"short turned down", [](Workspace& ws) { ws.codes.DirElasticShort[kDay] = 5; }, false},
      {"mid only rising", [](Workspace& ws) { ws.codes.DirElasticMid[kDay] = 1; }, false},
      {"23 bars below", [](Workspace& ws) { ws.codes.BarsSinceDeadCross[kDay] = 23; }, false},
      {"short crossed above mid", [](Workspace& ws) { ws.codes.CrossElasticShortMid[kDay] = 1; }, false},
      {"raw only above", [](Workspace& ws) { ws.codes.CrossRawElasticShort[kDay] = 4; }, false},
      {"lower low allowed", [](Workspace& ws) { ws.codes.DirAdjLow[kDay] = 3; }, true},
  };
  for (const RuleCase& c : cases) {
    Workspace ws = DeepDeclineDay();
    c.apply(ws);
    EXPECT_EQ(DeepDeclineRule(ws, kDay), c.holds) << c.change;
  }
}

}  // namespace
}  // namespace kestrova
