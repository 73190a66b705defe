/*
 * Runs the oversold screening against a fixture market in which each stock is built to meet or
 * miss one rule. It records the three progress callbacks and compares the CP932 result file byte
 * for byte. The failure cases check that a missing table, a result path that cannot be replaced,
 * or a slot outside the calendar leave the previous file, or no file, in place. Two randomized
 * tests check that StockCriterion and CappedComboOsc, which work at the searched slot only, judge
 * exactly as ComboOsc does over the full series from CriterionOscillators.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <random>

#include "data/cp932.h"
#include "data/file_io.h"
#include "data/result_file.h"
#include "indicators/oscillators.h"
#include "market_fixture.h"
#include "screening/screening_run.h"
#include "support/fixture.h"

namespace kestrova {
namespace {

using testing::FallThenRise;
using testing::kSlot20051230;
using testing::MarketFixture;

// Keeps every text the run reports, in order. The lambdas capture this, so the object must outlive
// any run that is given its Progress().
struct Recorded {
  std::vector<std::string> dates, items, passes;
  ScreeningProgress Progress() {
    return {[this](const std::string& t) { dates.push_back(t); }, [this](const std::string& t) { items.push_back(t); },
            [this](const std::string& t) { passes.push_back(t); }};
  }
};

std::vector<PriceRecord> Oversold(int first = 1, double volume = 1000) {
  return FallThenRise(2000, 5, kSlot20051230, 10, first, volume);
}

class ScreeningRunTest : public ::testing::Test {
 protected:
  // Besides 1301, several stocks sit on a rule's edge at the searched day: 1304 and 1305 differ by
  // one bar of history, 1306 and 1309 straddle an average volume of 500, 1307 and 1310 straddle a
  // close of 50, and 1308 closes down.
  void SetUp() override {
    std::vector<PriceRecord> downDay = Oversold();
    // Records are indexed from 0 for slot 1, so this is the searched day's bar; lifting its open
    // above its close makes it a down bar.
    downDay[kSlot20051230 - 1].open += 0.1f;
    market.AddStock(1301, "極洋", Oversold());
    market.AddStock(1302, "上昇建設", FallThenRise(100, -1, 300, 1));
    market.AddStock(1304, "新規上場一", Oversold(160));  // 260 - 160 = 100: too short to judge
    // One bar more history than 1304, and enough to pass.
    market.AddStock(1305, "新規上場二", Oversold(159));
    market.AddStock(1306, "薄商い", Oversold(1, 499.9));                      // 49,990 over 100 bars
    market.AddStock(1307, "低位株", FallThenRise(300, 1, kSlot20051230, 1));  // closes at 41
    market.AddStock(1308, "陰線", downDay);
    market.AddStock(1309, "出来高丁度", Oversold(1, 500));
    market.AddStock(1310, "五十円", FallThenRise(309, 1, kSlot20051230, 1));  // closes at exactly 50
    ASSERT_TRUE(WritePriceFile(market.dir(), kDaily, 1303, Oversold()));      // listed but without a name record
  }
  MarketFixture market;
};

TEST_F(ScreeningRunTest, ScreensEveryStockOfTheTableAndWritesTheResultFile) {
  // Codes 1001, 1004 and 1200 and the unnamed 1303 take table positions but produce no item, so
  // 1301 is shown as item [4] and 1304 as [7].
  market.WriteTable({1001, 1004, 1200, 1301, 1302, 1303, 1304, 1305, 1306, 1307, 1308, 1309, 1310});
  Workspace ws = market.StartUp();
  // The run searches 20 slots after the cursor, so the searched day is kSlot20051230, the one
  // reported in dates.
  ws.CursorX = kSlot20051230 - 20;
  Recorded shown;
  ScreeningOutcome outcome = ScreeningRun(ws, shown.Progress());
  ASSERT_TRUE(outcome.status) << outcome.status.message();

  EXPECT_EQ(shown.dates, std::vector<std::string>{"2005/12/30"});
  ASSERT_EQ(shown.items.size(), 9u);  // every stock with a name record; the item number counts skipped codes
  EXPECT_EQ(shown.items[0], "[4]1301極洋              ");
  EXPECT_EQ(shown.items[2], "[7]1304新規上場一           ");
  EXPECT_EQ(shown.passes, (std::vector<std::string>{"[1]1301極洋              ", "[2]1305新規上場二           ",
                                                    "[3]1309出来高丁度           ", "[4]1310五十円             "}));
  EXPECT_EQ(ws.bars.CurrentCode, 1310);

  // The header holds the search day and the pass count, and each pass line holds its number, code,
  // quoted padded name and close, ending in CRLF.
  std::string expected =
      " 20051230      4 \r\n"
      "1,1301,\"極洋              \",705\r\n"
      "2,1305,\"新規上場二           \",1495\r\n"
      "3,1309,\"出来高丁度           \",705\r\n"
      "4,1310,\"五十円             \",50\r\n";
  EXPECT_EQ(ReadWholeFile(ResultFilePath(market.dir())), EncodeCp932(expected));
}

TEST_F(ScreeningRunTest, NoPassStillReplacesTheResultFile) {
  // Neither 1302 nor 1307 passes, yet the stale content is still replaced, by a header with a
  // count of 0.
  ASSERT_TRUE(WriteWholeFile(ResultFilePath(market.dir()), "old"));
  market.WriteTable({1302, 1307});
  Workspace ws = market.StartUp();
  ws.CursorX = kSlot20051230 - 20;
  ASSERT_TRUE(ScreeningRun(ws, {}).status);
  EXPECT_EQ(ReadWholeFile(ResultFilePath(market.dir())), " 20051230      0 \r\n");
}

TEST_F(ScreeningRunTest, FailuresAreReportedAndKeepThePreviousResult) {
  // No table has been written yet, so the run fails with a message naming KARAURI.TBL and the
  // previous file stays untouched.
  Workspace ws = market.StartUp();
  ws.CursorX = kSlot20051230 - 20;
  ASSERT_TRUE(WriteWholeFile(ResultFilePath(market.dir()), "previous"));
  ScreeningOutcome missingTable = ScreeningRun(ws, {});
  EXPECT_FALSE(missingTable.status);
  EXPECT_NE(missingTable.status.message().find("KARAURI.TBL"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(ResultFilePath(market.dir())), "previous");

  // A directory in the result file's place makes the final rename fail for real.
  market.WriteTable({1301});
  std::filesystem::remove(ResultFilePath(market.dir()));
  std::filesystem::create_directories(ResultFilePath(market.dir()) + "/kept");
  ScreeningOutcome unwritable = ScreeningRun(ws, {});
  EXPECT_FALSE(unwritable.status);
  EXPECT_NE(unwritable.status.message().find("Kestrova.csv"), std::string::npos);
  // The failed write must not leave any sibling whose name begins with Kestrova.csv. in the data
  // directory.
  for (const auto& entry : std::filesystem::directory_iterator(market.dir())) {
    EXPECT_EQ(entry.path().filename().string().find("Kestrova.csv."), std::string::npos) << entry.path();
  }
}

TEST(ScreeningRun, SlotOutsideTheCalendarIsRefused) {
  MarketFixture market;
  market.WriteTable({});
  Workspace ws = market.StartUp();
  // The searched slot would lie 20 past this cursor, beyond the calendar, and the run must refuse
  // before creating any result file.
  ws.CursorX = 281;
  EXPECT_FALSE(ScreeningRun(ws, {}).status);
  EXPECT_FALSE(ReadWholeFile(ResultFilePath(market.dir())).has_value());
}

// The criterion computes the oscillators at the searched slot only; it must judge exactly as the full
// RSI and RCI series would.
TEST(StockCriterion, AgreesWithTheFullOscillatorSeries) {
  // Each of 400 seeded random walks, with varied first and last bars, compares StockCriterion
  // against the four rules rebuilt from the full series.
  std::mt19937 random(7);
  int passes = 0;
  for (int trial = 0; trial < 400; ++trial) {
    BarSeries bars;
    bars.FirstBar = static_cast<float>(1 + random() % 40);
    bars.LastBar = static_cast<float>(200 + random() % 101);
    float close = 500;
    for (int slot = static_cast<int>(bars.FirstBar); slot <= 300; ++slot) {
      int move = static_cast<int>(random() % 7) - 4;  // falls more often than it rises; 0 gives ties
      // The floor of 60 keeps every close above 50, and each open is the close or 1 below it, so
      // only the volume and oscillator rules decide here.
      close = std::max(60.0f, close + static_cast<float>(move) * 0.37f);
      bars.OpenRaw[slot] = close - static_cast<float>(random() % 2);
      bars.CloseRaw[slot] = bars.AdjClose[slot] = close;
      bars.Volume[slot] = 400 + random() % 300;
    }
    Series rsi{}, rci{};
    CriterionOscillators(bars, rsi, rci);
    // Starting 101 bars past the first keeps the 100-bar volume window, from s - 99 to s, within
    // listed bars.
    for (int s = static_cast<int>(bars.FirstBar) + 101; s <= 300; ++s) {
      double volume = 0;
      for (int slot = s - 99; slot <= s; ++slot) volume += bars.Volume[slot];
      bool expected = bars.OpenRaw[s] <= bars.CloseRaw[s] && bars.CloseRaw[s] >= 50 && volume / 100 >= 500 &&
                      ComboOsc(rsi[s], rci[s]) <= 20;
      passes += expected;
      ASSERT_EQ(StockCriterion(s, bars), expected) << "trial " << trial << " slot " << s;
    }
  }
  EXPECT_GT(passes, 1000);
}

// Every shortcut of the capped oscillator keeps the exact value wherever it lies at or below the
// ceiling, for ceilings on both sides of the net-rise shortcut's limit, on walks with many ties.
TEST(CappedComboOsc, EqualsTheFullOscillatorAtOrBelowEveryCeiling) {
  std::mt19937 random(3);
  std::array<int, 8> atOrBelow{};
  const std::array<float, 8> ceilings = {0, 10, 15, 20, 25, 30, 50, 100};
  for (int trial = 0; trial < 200; ++trial) {
    BarSeries bars;
    bars.FirstBar = static_cast<float>(1 + random() % 40);
    bars.LastBar = 300;
    float close = 500;
    for (int slot = static_cast<int>(bars.FirstBar); slot <= 300; ++slot) {
      // Steps run from -3 to 3 on even trials and from -4 to 2 on odd ones, in halves, giving both
      // drifts and many equal closes.
      close = std::max(60.0f, close + static_cast<float>(static_cast<int>(random() % 7) - 3 - trial % 2) * 0.5f);
      bars.AdjClose[slot] = close;
    }
    Series rsi{}, rci{};
    CriterionOscillators(bars, rsi, rci);
    for (int s = static_cast<int>(bars.FirstBar) + 14; s <= 300; ++s) {
      float full = ComboOsc(rsi[s], rci[s]);
      for (std::size_t c = 0; c < ceilings.size(); ++c) {
        float capped = CappedComboOsc(s, bars, ceilings[c]);
        // Above a ceiling the capped value may stop short of the full one, so only its side of the
        // ceiling must agree; at or below the ceiling it must be exact.
        ASSERT_EQ(capped <= ceilings[c], full <= ceilings[c])
            << "trial " << trial << " slot " << s << " ceiling " << ceilings[c];
        if (full <= ceilings[c]) {
          ASSERT_EQ(capped, full);
        }
        atOrBelow[c] += full <= ceilings[c];
      }
    }
  }
  EXPECT_GT(atOrBelow[1], 100);  // the shortcuts are tried on both sides of every ceiling
  // Fewer values at or below 30 than at or below 50 shows that the sample also reaches between
  // those ceilings.
  EXPECT_LT(atOrBelow[5], atOrBelow[6]);
}

}  // namespace
}  // namespace kestrova
