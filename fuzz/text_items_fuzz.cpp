// Any bytes as the three text files of the data directory: the `driver` file, a calendar file and the
// stock table, each read as the program reads it at start-up or in a screening run.

#include <cstdint>
#include <string>

#include "data/bar_series.h"
#include "data/calendar.h"
#include "data/formats.h"
#include "data/stock_table.h"
#include "fuzz_support.h"

namespace kestrova::fuzz {
namespace {

void ReadAsDriver(const std::string& bytes) {
  std::string driver = ScratchDir() + "driver";
  PutFile(driver, bytes);
  std::string dataDir = "unchanged";
  Require(ReadDataDir(dataDir, driver).ok(), "an existing driver file is read");
}

void ReadAsCalendar(const std::string& bytes) {
  PutFile(ScratchDir() + CalendarFileName(kDaily), bytes);
  Calendar calendar;
  Require(LoadCalendar(ScratchDir(), kDaily, calendar).ok(), "an existing calendar is read");
  for (int slot = 1; slot <= kSlots; ++slot) {
    int32_t date = CalendarDateAt(calendar, slot);
    int16_t found = FindCalendarSlot(calendar, date);
    Require(found >= 1 && found <= slot, "a date of the calendar is found at or before its slot");
    FormatDateSlashes(date);
    FormatShortDate(date);
  }
}

void ReadAsStockTable(const std::string& bytes) {
  PutFile(StockTablePath(ScratchDir()), bytes);
  StockTableReader table;
  Require(table.Open(ScratchDir()).ok(), "an existing stock table is read");
  std::string name;
  while (!table.AtEnd()) {
    float code = table.NextCode();
    LookupStockName(ScratchDir(), code, name);
    BarSeries bars;
    bars.CurrentCode = code;
    LoadBarSeries(ScratchDir(), kDaily, bars);
    Require(bars.FirstBar == kSlots + 1, "a code without a price file has no bars");
  }
}

}  // namespace
}  // namespace kestrova::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace kestrova::fuzz;
  std::string bytes = InputBytes(data, size);
  ReadAsDriver(bytes);
  ReadAsCalendar(bytes);
  ReadAsStockTable(bytes);
  return 0;
}
