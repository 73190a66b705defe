// Any bytes, of any length, as a price file: loaded, repaired and adjusted, then run through every
// computation that reads a loaded series (indicator pass, oscillators, stock criterion, 60-bar highs,
// later highs, breadth ratio and the market phase check).

#include <cmath>
#include <cstdint>
#include <string>

#include "data/bar_series.h"
#include "data/calendar.h"
#include "data/data_writer.h"
#include "fuzz_support.h"
#include "indicators/breadth.h"
#include "indicators/indicator_pass.h"
#include "indicators/oscillators.h"
#include "screening/high_scan.h"
#include "screening/market_phase.h"
#include "screening/result_list.h"
#include "screening/screening_run.h"

namespace kestrova::fuzz {
namespace {

constexpr int kStock = 1301;

void CheckCounters(const BarSeries& bars) {
  Require(bars.LastBar >= 0 && bars.LastBar <= kSlots && bars.LastBar == std::floor(bars.LastBar), "LastBar is a slot");
  Require(bars.FirstBar >= 1 && bars.FirstBar <= kSlots + 1 && bars.FirstBar == std::floor(bars.FirstBar),
          "FirstBar is a slot or 301");
}

void RunStockComputations(Workspace& ws) {
  ws.bars.CurrentCode = kStock;
  LoadBarSeries(ws.DataDir, ws.TimeFrame, ws.bars);
  CheckCounters(ws.bars);
  AdjustBarSeries(ws.bars);
  IndicatorPass(ws.bars, ws.indicators, ws.codes);
  Series rsi{}, rci{};
  Rsi(15, 14, rsi, ws.bars.AdjClose, ws.bars);
  Rci(9, rci, 9, ws.bars.AdjClose, ws.bars);
  ScanHighs(ws.bars, ws.BarsSinceHigh60);
  for (int s = 100; s <= kSlots; ++s) StockCriterion(s, ws.bars);
  for (int s = 1; s < kSlots; ++s) {
    LaterHigh later = FindLaterHigh(ws.bars, s);
    Require(later.slot > s && later.slot <= kSlots, "the later high lies after the search day");
  }
}

// The input as the two breadth series (1015 is the input less its first record) and as series 1004.
void RunMarketComputations(Workspace& ws, const std::string& bytes) {
  PutFile(PriceFilePath(ws.DataDir, kDaily, 1014), bytes);
  PutFile(PriceFilePath(ws.DataDir, kDaily, 1015), bytes.substr(std::min(bytes.size(), kPriceRecordSize)));
  PutFile(PriceFilePath(ws.DataDir, kDaily, 1004), bytes);
  ComputeBreadthRatio(ws.DataDir, ws.TimeFrame, ws.BreadthRatio, ws.bars);
  CheckCounters(ws.bars);
  for (float cursor : {81.0f, 180.0f, 279.0f}) {
    ws.CursorX = cursor;
    MarketPhaseCheck(ws);
  }
}

void WriteCalendarOnce(const std::string& dataDir) {
  static const bool written = [&] {
    std::vector<float> stored;
    for (int i = 0; i < kSlots; ++i) stored.push_back(static_cast<float>(50103 + i));
    return WriteCalendar(dataDir, kDaily, stored).ok();
  }();
  Require(written, "the calendar is written");
}

}  // namespace
}  // namespace kestrova::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace kestrova;
  using namespace kestrova::fuzz;
  std::string bytes = InputBytes(data, size);
  WriteCalendarOnce(ScratchDir());
  Workspace ws;
  ws.DataDir = ScratchDir();
  LoadCalendar(ws.DataDir, ws.TimeFrame, ws.calendar);
  PutFile(PriceFilePath(ws.DataDir, kDaily, fuzz::kStock), bytes);
  RunStockComputations(ws);
  RunMarketComputations(ws, bytes);
  return 0;
}
