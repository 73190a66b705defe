// The screening run, the result list and the signal study against the floor of their file I/O: a
// baseline that only opens, reads and closes the same name records and price files in the same order.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_market.h"

#include "data/bar_series.h"
#include "data/calendar.h"
#include "data/file_io.h"
#include "data/stock_table.h"
#include "indicators/breadth.h"
#include "screening/result_list.h"
#include "screening/screening_run.h"
#include "screening/study.h"

namespace kestrova {
namespace {

// A 4000-stock demo market, generated once, after start-up with the cursor on the day after the
// breadth ratio's lowest point (a day with many oversold stocks).
struct Market {
  Market() {
    ws.DataDir = files.dir();
    if (!LoadCalendar(ws.DataDir, ws.TimeFrame, ws.calendar)) std::abort();
    ComputeBreadthRatio(ws.DataDir, ws.TimeFrame, ws.BreadthRatio, ws.bars);
    ws.CursorX = static_cast<float>(DayAfterBreadthLow(ws.BreadthRatio) - 20);
  }
  BenchMarket files{"screening", 4000};
  Workspace ws;  // benchmarks copy it, so each starts from the same state
};

Market& DemoMarket() {
  static Market market;
  return market;
}

void BM_ScreeningRun(benchmark::State& state) {
  Workspace ws = DemoMarket().ws;
  std::size_t passes = 0;
  for (auto _ : state) passes = ScreeningRun(ws, {}).passes.size();
  state.counters["passes"] = static_cast<double>(passes);
}
BENCHMARK(BM_ScreeningRun)->Unit(benchmark::kMillisecond);

// Opens, reads and closes the name record and the daily price file of every stock, as a search does.
void ReadLikeASearch(const std::string& dataDir) {
  StockTableReader table;
  if (!table.Open(dataDir)) std::abort();
  while (!table.AtEnd()) {
    float code = table.NextCode();
    if (code < 1301 || code > 9999) continue;
    int whole = static_cast<int>(code);
    std::string name = NameFilePath(dataDir, CodeGroup(whole));
    benchmark::DoNotOptimize(ReadFileRange(name, (NameRecordNumber(whole) - 1) * kNameRecordSize, kNameRecordSize));
    benchmark::DoNotOptimize(ReadFileRange(PriceFilePath(dataDir, kDaily, whole), 0, kSlots * kPriceRecordSize));
  }
}

void BM_ScreeningReadFloor(benchmark::State& state) {
  const Workspace& ws = DemoMarket().ws;
  for (auto _ : state) ReadLikeASearch(ws.DataDir);
}
BENCHMARK(BM_ScreeningReadFloor)->Unit(benchmark::kMillisecond);

// The result list of the run above, read as the result window reads it; publishes its search date.
std::vector<ResultRow> ListedRows(Workspace& ws) {
  static const bool searched = [] {
    Workspace search = DemoMarket().ws;
    return ScreeningRun(search, {}).status.ok();
  }();
  std::vector<ResultRow> rows = ReadResultList(ws).rows;
  if (!searched || FindCalendarSlot(ws.calendar, ws.ResultSearchDate) < 1) std::abort();
  return rows;
}

void BM_ResultList(benchmark::State& state) {
  Workspace ws = DemoMarket().ws;
  std::vector<ResultRow> listed = ListedRows(ws);
  for (auto _ : state) {
    std::vector<ResultRow> rows = listed;
    ComputeLaterHighs(ws, rows, {});
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(listed.size());
}
BENCHMARK(BM_ResultList)->Unit(benchmark::kMillisecond);

void BM_ResultListReadFloor(benchmark::State& state) {
  Workspace ws = DemoMarket().ws;
  std::vector<ResultRow> listed = ListedRows(ws);
  for (auto _ : state) {
    for (const ResultRow& row : listed) {
      benchmark::DoNotOptimize(
          ReadFileRange(PriceFilePath(ws.DataDir, kDaily, std::stoi(row[1])), 0, kSlots * kPriceRecordSize));
    }
  }
}
BENCHMARK(BM_ResultListReadFloor)->Unit(benchmark::kMillisecond);

// The signal study over days 101..299 with its market baseline and five oversold levels reads each
// file once: its floor is that of one search.
void BM_Study(benchmark::State& state) {
  const Workspace& ws = DemoMarket().ws;
  StudyResult result;
  for (auto _ : state) {
    if (!RunStudy(ws, kStudyFirstSlot, kStudyLastSlot, DefaultOversoldLevels(), result)) std::abort();
  }
  state.counters["passes"] = static_cast<double>(result.levels[result.SearchLevelIndex()].passes.size());
}
BENCHMARK(BM_Study)->Unit(benchmark::kMillisecond);

template <typename Road>
double Milliseconds(Road road) {
  auto start = std::chrono::steady_clock::now();
  road();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// The study and the read floor of one search in turns, so that a machine that speeds up or slows down
// meanwhile weighs on both alike; the median of the ratios.
void BM_StudyToFloorRatio(benchmark::State& state) {
  const Workspace& ws = DemoMarket().ws;
  StudyResult result;
  std::vector<double> study, floor, ratios;
  for (auto _ : state) {
    study.push_back(Milliseconds([&] {
      if (!RunStudy(ws, kStudyFirstSlot, kStudyLastSlot, DefaultOversoldLevels(), result)) std::abort();
    }));
    floor.push_back(Milliseconds([&ws] { ReadLikeASearch(ws.DataDir); }));
    ratios.push_back(study.back() / floor.back());
  }
  state.counters["study_ms"] = Median(study);
  state.counters["floor_ms"] = Median(floor);
  state.counters["ratio"] = Median(ratios);
}
BENCHMARK(BM_StudyToFloorRatio)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kestrova
