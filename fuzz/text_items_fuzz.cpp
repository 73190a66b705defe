// Any bytes as the three text files of the data directory: the `driver` file, a calendar file and the
// stock table, each read as the program reads it at start-up or in a screening run. A calendar that
// cannot be right and a name file that the table needs but that is missing are refused, never read
// as if they were sound.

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

// A calendar is either loaded with at least one date, or refused with a message naming it.
void ReadAsCalendar(const std::string& bytes) {
  const std::string path = ScratchDir() + CalendarFileName(kDaily);
  PutFile(path, bytes);
  Calendar calendar;
  Status status = LoadCalendar(ScratchDir(), kDaily, calendar);
  bool anyDate = false;
  for (int slot = 1; slot <= kSlots; ++slot) anyDate = anyDate || SlotHoldsDate(calendar, slot);
  Require(!status.ok() || anyDate, "a calendar without a date is refused");
  Require(status.ok() || status.message().ends_with(": " + path), "a refused calendar is named");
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
  NameFileCheck nameFiles;
  while (!table.AtEnd()) {
    float code = table.NextCode();
    // The scratch directory holds no name file: every code that has a name record needs a missing one.
    Require(nameFiles.ForCode(ScratchDir(), code).ok() != HasNameRecord(code), "a missing name file is reported");
    Require(!LookupStockName(ScratchDir(), code, name), "no name is found without a name file");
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
