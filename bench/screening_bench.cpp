// The screening run, the result list and the signal study against the floor of their file I/O: a
// baseline that only opens, reads and closes the same name records and price files in the same order.

#include <benchmark/benchmark.h>

#include <ctime>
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
  state.counters["passes"] = static_cast<double>(result.passes.size());
}
BENCHMARK(BM_Study)->Unit(benchmark::kMillisecond);

// The processor time (user and system, all threads) that one run of `road` takes.
template <typename Road>
double CpuMilliseconds(Road road) {
  std::clock_t start = std::clock();
  road();
  return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// The study and the read floor of one search in turns, so that a machine that speeds up or slows down
// meanwhile weighs on both alike; the medians of the wall-clock and of the processor-time ratios.
void BM_StudyToFloorRatio(benchmark::State& state) {
  const Workspace& ws = DemoMarket().ws;
  StudyResult result;
  auto study = [&] {
    if (!RunStudy(ws, kStudyFirstSlot, kStudyLastSlot, DefaultOversoldLevels(), result)) std::abort();
  };
  auto floor = [&ws] { ReadLikeASearch(ws.DataDir); };
  std::vector<double> studyMs, floorMs, ratios, cpuRatios;
  for (auto _ : state) {
    studyMs.push_back(Milliseconds(study));
    floorMs.push_back(Milliseconds(floor));
    ratios.push_back(studyMs.back() / floorMs.back());
    double studyCpu = CpuMilliseconds(study);
    cpuRatios.push_back(studyCpu / CpuMilliseconds(floor));
  }
  state.counters["study_ms"] = Median(studyMs);
  state.counters["floor_ms"] = Median(floorMs);
  state.counters["ratio"] = Median(ratios);
  state.counters["cpu_ratio"] = Median(cpuRatios);
}
BENCHMARK(BM_StudyToFloorRatio)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kestrova
