#include "ui_market.h"

#include <functional>
#include <stdexcept>

#include "data/data_writer.h"
#include "data/workspace.h"
#include "support/fixture.h"

namespace kestrova::testing {

namespace {

void Check(const Status& status) {
  if (!status) throw std::runtime_error(status.message());
}

std::vector<PriceRecord> SeriesOf(const std::function<float(int)>& close) {
  std::vector<PriceRecord> records(kSlots);
  for (int slot = 1; slot <= kSlots; ++slot) records[slot - 1] = FlatBar(close(slot));
  return records;
}

float Breadth1014(int slot) { return slot < 150 ? 100.0f : slot < 250 ? 150.0f : 80.0f; }

float Stock1333(int slot) {
  if (slot <= 250) return static_cast<float>(900 - slot);
  if (slot <= 280) return static_cast<float>(650 + 5 * (slot - 250));
  return static_cast<float>(800 - (slot - 280));
}

}  // namespace

void WriteUiMarket(const std::string& dir) {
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

}  // namespace kestrova::testing
