/*
 * Builds the on-disk market used by screening tests in the fixture's own temporary directory. The
 * constructor writes a weekday calendar from 2005/01/03 and flat series for 1004, 1014 and 1015.
 * AddStock writes a stock's prices and remembers its name. WriteTable writes the stock table and
 * the names gathered so far, so it belongs after the AddStock calls. StartUp loads the calendar
 * and breadth ratio into a fresh workspace.
 */
#include "market_fixture.h"

#include <gtest/gtest.h>

#include "data/calendar.h"
#include "indicators/breadth.h"
#include "support/fixture.h"

namespace kestrova::testing {

// Slots before `first` keep default records. Example: with start 2000, step 5, bottom 260 and rise
// 10, slot 259 closes at 710, slot 260 at 705 and slot 261 at 715.
std::vector<PriceRecord> FallThenRise(float start, float step, int bottom, float rise, int first, double volume) {
  std::vector<PriceRecord> records(300);
  float close = start;
  for (int slot = first; slot <= 300; ++slot) {
    records[slot - 1] = FlatBar(close, volume);
    close += slot < bottom ? -step : rise;
  }
  return records;
}

MarketFixture::MarketFixture() {
  EXPECT_TRUE(WriteCalendar(dir(), kDaily, WeekdayCalendar(20050103)));
  for (int code : {1004, 1014, 1015}) EXPECT_TRUE(WritePriceFile(dir(), kDaily, code, FlatSeries(100)));
}

void MarketFixture::AddStock(int code, const std::string& name, const std::vector<PriceRecord>& daily) {
  EXPECT_TRUE(WritePriceFile(dir(), kDaily, code, daily));
  names_.emplace_back(code, name);
}

void MarketFixture::WriteTable(const std::vector<float>& codes) {
  EXPECT_TRUE(WriteStockTable(dir(), codes));
  EXPECT_TRUE(WriteNameFiles(dir(), names_));
}

Workspace MarketFixture::StartUp() const {
  Workspace ws;
  ws.DataDir = dir();
  EXPECT_TRUE(LoadCalendar(ws.DataDir, ws.TimeFrame, ws.calendar));
  ComputeBreadthRatio(ws.DataDir, ws.TimeFrame, ws.BreadthRatio, ws.bars);
  return ws;
}

}  // namespace kestrova::testing
