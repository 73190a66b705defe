// Any bytes as the result file of a small market: read into the result list, the later highs
// computed for the rows it holds, and the rows handed over to a fund file, as the result list window
// and its fund button do.

#include <cstdint>
#include <string>
#include <vector>

#include "data/calendar.h"
#include "data/data_writer.h"
#include "data/fund_file.h"
#include "data/result_file.h"
#include "fuzz_support.h"
#include "screening/result_list.h"

namespace kestrova::fuzz {
namespace {

// Slot i holds the stored date 50103 + i - 1; codes 1301 and 1302 have prices, 1302 with a split.
bool WriteMarket(const std::string& dir) {
  std::vector<float> stored;
  std::vector<PriceRecord> rising, split;
  for (int slot = 1; slot <= kSlots; ++slot) {
    stored.push_back(static_cast<float>(50102 + slot));
    float price = 100.0f + static_cast<float>(slot % 37);
    rising.push_back({price, price + 5, price - 5, price + 1, 1000, 0});
    split.push_back(
        {price * 2, price * 2 + 3, price * 2 - 3, price * 2, 2000, slot == 270 ? int16_t{100} : int16_t{0}});
  }
  return WriteCalendar(dir, kDaily, stored).ok() && WritePriceFile(dir, kDaily, 1301, rising).ok() &&
         WritePriceFile(dir, kDaily, 1302, split).ok();
}

void CheckRows(const Workspace& ws, const ResultList& list) {
  Require(list.found, "an existing result file is found");
  bool computed = ws.ResultSearchSlot != -1 && ws.ResultSearchSlot != kSlots;
  for (const ResultRow& row : list.rows)
    Require(row[7].empty() != computed, "later columns filled exactly when computed");
}

void HandOverToFund(const Workspace& ws, const std::vector<ResultRow>& rows) {
  std::vector<FundRow> fundRows;
  for (const ResultRow& row : rows) fundRows.push_back({row[1], row[3]});
  WriteFundRecords(ScratchDir() + FundFilePath(1), 1, ws.ResultSearchDate, fundRows);
}

}  // namespace
}  // namespace kestrova::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace kestrova;
  using namespace kestrova::fuzz;
  static const bool market = WriteMarket(ScratchDir());
  Require(market, "the market is written");
  PutFile(ResultFilePath(ScratchDir()), InputBytes(data, size));
  Workspace ws;
  ws.DataDir = ScratchDir();
  Require(LoadDailyCalendar(ws).ok(), "the calendar loads");
  ResultList list = ReadResultList(ws);
  ComputeLaterHighs(ws, list.rows, {});
  CheckRows(ws, list);
  HandOverToFund(ws, list.rows);
  return 0;
}
