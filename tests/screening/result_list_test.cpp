/*
 * Tests how the result file is read into a listing and how each row's later-high columns are
 * filled. Build writes a result file, starts a fixture workspace set to weekly, reloads the daily
 * calendar, reads the list and runs ComputeLaterHighs, recording each row index the callback
 * reports. A row holds the number, code, name, close, later high, gain, date of that high
 * (yy/mm/dd) and bars after the first later bar. The row-by-row listing is checked against the
 * whole one, and short or broken files still give the rows they hold.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/file_io.h"
#include "data/result_file.h"
#include "market_fixture.h"
#include "screening/result_list.h"
#include "support/fixture.h"

namespace kestrova {
namespace {

using testing::FlatBar;
using testing::FlatSeries;
using testing::kSlot20051230;
using testing::MarketFixture;

const std::string kName = "銘柄            ";  // two characters and fourteen blanks

// A stock at 100 with given highs after the search slot.
std::vector<PriceRecord> WithHighs(std::initializer_list<std::pair<int, float>> highs) {
  std::vector<PriceRecord> records = FlatSeries(100);
  for (auto [slot, high] : highs) records[slot - 1].high = high;
  return records;
}

class ResultListTest : public ::testing::Test {
 protected:
  ResultList Build(int32_t date, const std::vector<ResultEntry>& entries) {
    EXPECT_TRUE(WriteResultFile(market.dir(), date, entries));
    ws = market.StartUp();
    // The weekly frame lets a test see that LoadDailyCalendar switches the workspace back to
    // daily.
    ws.TimeFrame = kWeekly;
    EXPECT_TRUE(LoadDailyCalendar(ws));
    ResultList list = ReadResultList(ws);
    ComputeLaterHighs(ws, list.rows, [this](int row) { done.push_back(row); });
    return list;
  }
  MarketFixture market;
  Workspace ws;
  std::vector<int> done;
};

// Worked results: 1301 has equal highs of 135 on slots 270 and 280, giving gain 35 and 270−261 = 9
// bars. 1302's 112.5 on slot 265 gives a gain of 12.5, shown as 13, with 4 bars. 1303's high of
// 87.5 is below its flat 100. 1304's 240 before the split counts as 120. 1305 has no later prices,
// so its high is 0 and its gain -100.
TEST_F(ResultListTest, FindsTheLaterHighGainDateAndBars) {
  std::vector<PriceRecord> split = FlatSeries(200);
  for (int slot = 280; slot <= 300; ++slot) split[slot - 1] = FlatBar(100);
  split[279].adjustPct = 100;  // a 1:2 split on slot 280 halves every earlier price
  split[269].high = 240;
  market.AddStock(1301, "一", WithHighs({{261, 101}, {270, 135}, {280, 135}}));
  market.AddStock(1302, "二", WithHighs({{265, 112.5f}}));
  market.AddStock(1303, "三", WithHighs({{265, 87.5f}}));
  market.AddStock(1304, "四", split);
  market.AddStock(1305, "五", FlatSeries(100, 1, 260));  // no prices after the search day
  ResultList list = Build(20051230, {{1, 1301, kName, 100},
                                     {2, 1302, kName, 100},
                                     {3, 1303, kName, 100},
                                     {4, 1304, kName, 100},
                                     {5, 1305, kName, 100}});
  EXPECT_TRUE(list.found);
  EXPECT_EQ(list.caption, "検索日：2005/12/30　合格銘柄数：5");
  EXPECT_EQ(ws.TimeFrame, kDaily);
  EXPECT_EQ(ws.ResultSearchDate, 20051230);
  EXPECT_EQ(ws.ResultSearchSlot, kSlot20051230);
  ASSERT_EQ(list.rows.size(), 5u);
  // Equal highs on slots 270 and 280: the earlier one gives the date and the bar count.
  EXPECT_EQ(list.rows[0], (ResultRow{"1", "1301", kName, "100", "135", "35", "06/01/13", "9"}));
  EXPECT_EQ(list.rows[1], (ResultRow{"2", "1302", kName, "100", "112.5", "13", "06/01/06", "4"}));
  // The first bar after the search day counts as 0 bars.
  EXPECT_EQ(list.rows[2], (ResultRow{"3", "1303", kName, "100", "100", "0", "06/01/02", "0"}));
  EXPECT_EQ(list.rows[3], (ResultRow{"4", "1304", kName, "100", "120", "20", "06/01/13", "9"}));
  EXPECT_EQ(list.rows[4], (ResultRow{"5", "1305", kName, "100", "0", "-100", "06/01/02", "0"}));
  EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3, 4}));
}

// 87.5 − 100 = -12.5, shown as -13. A flat 50 against a listed close of 85 gives -35.
TEST_F(ResultListTest, RoundsHalfGainsAwayFromZero) {
  std::vector<PriceRecord> lower = FlatSeries(80);
  lower[262].high = 87.5f;
  market.AddStock(1301, "一", lower);
  market.AddStock(1302, "二", FlatSeries(50));
  ResultList list = Build(20051230, {{1, 1301, kName, 100}, {2, 1302, kName, 85}});
  EXPECT_EQ(list.rows[0][5], "-13");
  EXPECT_EQ(list.rows[1][5], "-35");
}

TEST_F(ResultListTest, WindowEndsAtTheLastSlot) {
  market.AddStock(1301, "一", WithHighs({{299, 500}, {300, 130}}));
  // The search slot's own high of 500 is outside the window, so slot 300's 130 becomes the later
  // high.
  ResultList list = Build(20060223, {{1, 1301, kName, 100}});  // slot 299: only slot 300 follows
  EXPECT_EQ(ws.ResultSearchSlot, 299);
  EXPECT_EQ(list.rows[0], (ResultRow{"1", "1301", kName, "100", "130", "30", "06/02/24", "0"}));
}

// Settled only while all 61 bars after the search slot lie within the calendar.
TEST(LaterHighSettled, NeedsTheWholeWindowInsideTheCalendar) {
  // Slot 239 plus 61 bars reaches slot 300 and settles. Slot 240 would need slot 301.
  const std::pair<int, bool> cases[] = {{-1, false}, {1, true}, {239, true}, {240, false}, {299, false}, {300, false}};
  for (auto [slot, settled] : cases) EXPECT_EQ(LaterHighSettled(slot), settled) << slot;
}

// 20051231 is a Saturday, so it has no slot, and 20060224 is slot 300 with nothing after it. In
// both cases the callback is never called.
TEST_F(ResultListTest, SearchDayOutsideTheCalendarOrOnItsLastSlotLeavesTheLaterColumnsEmpty) {
  market.AddStock(1301, "一", FlatSeries(100));
  for (int32_t date : {20051231, 20060224}) {
    done.clear();
    ResultList list = Build(date, {{1, 1301, kName, 100}});
    EXPECT_EQ(list.rows[0], (ResultRow{"1", "1301", kName, "100", "", "", "", ""})) << date;
    EXPECT_TRUE(done.empty());
  }
  EXPECT_EQ(ws.ResultSearchSlot, 300);
}

// The quote becomes a full-width quote, and the next row's fields still land in their own columns.
TEST_F(ResultListTest, QuoteInANameKeepsEveryRowInPlace) {
  market.AddStock(1301, "一", FlatSeries(100));
  market.AddStock(1302, "二", FlatSeries(100));
  ResultList list = Build(20051230, {{1, 1301, "A\"B             ", 100}, {2, 1302, kName, 100}});
  ASSERT_EQ(list.rows.size(), 2u);
  EXPECT_EQ(list.rows[0][2], "A＂B             ");
  EXPECT_EQ(list.rows[1][1], "1302");
  EXPECT_EQ(list.rows[1][3], "100");
}

// Row by row, the list is the one that ReadResultList and ComputeLaterHighs build whole, also when the
// search date is not in the calendar (no later highs) and when there is no result file.
TEST_F(ResultListTest, ListedRowByRowItIsTheSameList) {
  market.AddStock(1301, "一", WithHighs({{261, 101}, {270, 135}}));
  market.AddStock(1302, "二", WithHighs({{265, 87.5f}}));
  for (int32_t date : {20051230, 20051231}) {
    ResultList whole = Build(date, {{1, 1301, kName, 100}, {2, 1302, kName, 100}});
    Workspace rowByRow = market.StartUp();
    ASSERT_TRUE(LoadDailyCalendar(rowByRow));
    std::vector<std::string> captions;
    std::vector<ResultRow> rows;
    EXPECT_TRUE(ListResultRows(
        rowByRow, [&captions](const std::string& caption) { captions.push_back(caption); },
        [&rows](const ResultRow& row) { rows.push_back(row); }));
    // The caption is handed over exactly once and matches the whole listing's caption.
    EXPECT_EQ(captions, std::vector<std::string>{whole.caption});
    EXPECT_EQ(rows, whole.rows) << date;
    EXPECT_EQ(rowByRow.ResultSearchDate, ws.ResultSearchDate);
    EXPECT_EQ(rowByRow.ResultSearchSlot, ws.ResultSearchSlot);
  }
  ASSERT_TRUE(std::filesystem::remove(ResultFilePath(market.dir())));
  Workspace missing = market.StartUp();
  bool handedOver = false;
  // Without a result file, ListResultRows returns false before calling either callback.
  EXPECT_FALSE(ListResultRows(
      missing, [&handedOver](const std::string&) { handedOver = true; },
      [&handedOver](const ResultRow&) { handedOver = true; }));
  EXPECT_FALSE(handedOver);
}

// With no file, found is false and the caption says there are no results. With any file, found is
// true. Rows stop at the declared count or at the last row present, whichever comes first. The
// caption repeats the declared count even when fewer rows follow. An empty or unreadable header
// gives date 0000/00/00, and an out-of-range count gives 0.
TEST_F(ResultListTest, ShortOrMissingFilesGiveTheRowsThatAreThere) {
  ws.DataDir = market.dir();
  ResultList missing = ReadResultList(ws);
  EXPECT_FALSE(missing.found);
  EXPECT_EQ(missing.caption, "検索結果がありません。");
  EXPECT_TRUE(missing.rows.empty());

  struct Case {
    const char* file;
    std::size_t rows;
    const char* caption;
  };
  const Case cases[] = {
      {" 20051230      5 \r\n1,1301,\"a\",100\r\n2,1302,\"b\",200\r\n", 2, "検索日：2005/12/30　合格銘柄数：5"},
      {" 20051230      1 \r\n1,1301,\"a\",100\r\n2,1302,\"b\",200\r\n", 1, "検索日：2005/12/30　合格銘柄数：1"},
      {" 20051230      0 \r\n", 0, "検索日：2005/12/30　合格銘柄数：0"},
      {"", 0, "検索日：0000/00/00　合格銘柄数：0"},
      {"garbage \"unterminated", 0, "検索日：0000/00/00　合格銘柄数：0"},
      {" 20051230 99999999999 \r\n1,1301,\"a\"", 0, "検索日：2005/12/30　合格銘柄数：0"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteWholeFile(ResultFilePath(market.dir()), c.file));
    ResultList list = ReadResultList(ws);
    EXPECT_TRUE(list.found);
    EXPECT_EQ(list.rows.size(), c.rows) << c.file;
    EXPECT_EQ(list.caption, c.caption) << c.file;
  }
}

}  // namespace
}  // namespace kestrova
