/*
 * Writes the markets the window tests read. WriteUiMarket writes the driver file, a weekday
 * calendar, flat-bar price series and the stock and name tables straight into a directory.
 * ImportSevenYearMarket builds a quote CSV and runs it through ImportQuotes as a user import
 * would. Each write goes through Check, so the first failure throws and stops the setup.
 */
#include "ui_market.h"

#include <functional>
#include <stdexcept>

#include "data/data_writer.h"
#include "data/file_io.h"
#include "data/workspace.h"
#include "importing/import_quotes.h"
#include "market/trading_calendar.h"
#include "support/fixture.h"

namespace kestrova::testing {

namespace {

// Turns a failed Status into an exception carrying its message, since the setup functions return
// nothing.
void Check(const Status& status) {
  if (!status) throw std::runtime_error(status.message());
}

// One flat bar per slot, slot 1 at index 0, closing at close(slot).
std::vector<PriceRecord> SeriesOf(const std::function<float(int)>& close) {
  std::vector<PriceRecord> records(kSlots);
  for (int slot = 1; slot <= kSlots; ++slot) records[slot - 1] = FlatBar(close(slot));
  return records;
}

float Breadth1014(int slot) { return slot < 150 ? 100.0f : slot < 250 ? 150.0f : 80.0f; }

// Falls by 1 a slot to 650 at slot 250, rises by 5 a slot to 800 at 280, then falls by 1 again, so
// slot 281 closes at 799.
float Stock1333(int slot) {
  if (slot <= 250) return static_cast<float>(900 - slot);
  if (slot <= 280) return static_cast<float>(650 + 5 * (slot - 250));
  return static_cast<float>(800 - (slot - 280));
}

// One quote line of the exchange's daily file: a price drifting up by a yen every other day and falling
// back every fourth, its range wider on some days; or empty prices and no volume on a day without trade.
std::string QuoteLine(int32_t date, int code, int day) {
  // The code column takes the code with a 0 appended, 1301 becoming 13010.
  std::string line = std::to_string(date) + "," + std::to_string(code) + "0,";
  // The no-trade line keeps date, code and the final 1 but leaves prices and volume empty.
  if (code == 1301 && date == kNoTradeDay) return line + ",,,,,1\r\n";
  // For 1301 on day 3: close 1301 + 1 - 4 = 1298 and spread 8, so open 1296, high 1306, low 1290
  // and volume 1300.
  int close = code + day / 2 - (day % 4 == 3 ? 4 : 0), spread = 5 + day % 7;
  return line + std::to_string(close - 2) + "," + std::to_string(close + spread) + "," +
         std::to_string(close - spread) + "," + std::to_string(close) + "," + std::to_string(1000 + day % 50 * 100) +
         ",1\r\n";
}

}  // namespace

void WriteUiMarket(const std::string& dir) {
  // The driver file sits in dir and names dir itself as the data directory.
  Check(WriteDriverFile(dir + "driver", dir));
  Check(WriteCalendar(dir, kDaily, WeekdayCalendar(kUiFirstDate)));
  Check(WritePriceFile(dir, kDaily, 1014, SeriesOf(Breadth1014)));
  Check(WritePriceFile(dir, kDaily, 1015, FlatSeries(100)));
  Check(WritePriceFile(dir, kDaily, 1004, FlatSeries(1000)));
  Check(WritePriceFile(dir, kDaily, 1301, SeriesOf([](int slot) { return static_cast<float>(1000 - slot); })));
  Check(WritePriceFile(dir, kDaily, 1332, SeriesOf([](int slot) { return static_cast<float>(100 + slot); })));
  Check(WritePriceFile(dir, kDaily, 1333, SeriesOf(Stock1333)));
  Check(WriteStockTable(dir, {1000, 1301, 1332, 1333}));
  Check(WriteNameFiles(dir, {{1301, "極洋"}, {1332, "日本水産"}, {1333, "マルハニチロ"}}));
}

void ImportSevenYearMarket(const std::string& dir) {
  std::string quotes =
      "\xEF\xBB\xBF"
      "Date,Code,O,H,L,C,Vo,AdjFactor\r\n";
  std::vector<int32_t> days = TradingDaysBetween(kSevenYearsFirstDay, kSevenYearsLastDay);
  for (int day = 0; day < static_cast<int>(days.size()); ++day) {
    for (int code : {1301, 1332}) quotes += QuoteLine(days[day], code, day);
  }
  std::string quoteFile = dir + "quotes.csv";
  if (!WriteWholeFile(quoteFile, quotes)) throw std::runtime_error("cannot write " + quoteFile);
  ImportOptions options;
  options.dataDir = dir + "market/";
  options.inputs.quoteFiles = {quoteFile};
  ImportSummary summary;
  Check(ImportQuotes(options, summary));
  // The driver is written only after the import succeeds and names the market subdirectory, not
  // dir.
  Check(WriteDriverFile(dir + "driver", options.dataDir));
}

}  // namespace kestrova::testing
