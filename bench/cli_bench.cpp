// The whole `kestrova-cli screen --slot N`, and the whole `kestrova-cli study`, against the floor of
// the search's file reads (screen_floor.h) on a 4000-stock demo market, on the day after the breadth ratio's lowest
// point (many passes, a long list). In this process: RunCli against ReadScreenFiles. As whole processes: the
// kestrova-cli program against the screen_read_floor program, both started by posix_spawn with their output to
// /dev/null, so that both pay for a process start. The ratio benchmarks take the two in turns, so that a machine that
// speeds up or slows down meanwhile weighs on both alike, and report the median of the ratios, of wall-clock time
// ("ratio") and of processor time ("cpu_ratio").

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench_market.h"
#include "cli/cli.h"
#include "data/calendar.h"
#include "data/data_writer.h"
#include "indicators/breadth.h"
#include "process_runs.h"
#include "screen_floor.h"
#include "screening/market_phase.h"

namespace kestrova {
namespace {

struct Market {
  explicit Market(const std::string& name, PassDensity density = PassDensity::kDemo) : files(name, 4000, density) {
    Workspace ws;
    ws.DataDir = files.dir();
    if (!LoadCalendar(ws.DataDir, ws.TimeFrame, ws.calendar)) std::abort();
    ComputeBreadthRatio(ws.DataDir, ws.TimeFrame, ws.BreadthRatio, ws.bars);
    int day = DayAfterBreadthLow(ws.BreadthRatio);
    slot = std::to_string(day);
    readsMarket = !BreadthVBottom(ws.BreadthRatio, day);
    if (RunScreen() != kExitOk) std::abort();  // the floor reads the result file that a search left
  }
  int RunScreen() const {
    std::ostringstream out, err;
    return RunCli({"screen", "--slot", slot, "--data-dir", files.dir()}, out, err);
  }

  BenchMarket files;
  std::string slot;
  bool readsMarket = true;
};

Market& DemoMarket() {
  static Market market("cli");
  return market;
}

Market& PassDenseMarket() {
  static Market market("cli-dense", PassDensity::kDense);
  return market;
}

Cost RunCliProcess(const Market& market) {
  return AsProcess({KESTROVA_CLI_PROGRAM, "screen", "--slot", market.slot, "--data-dir", market.files.dir()});
}

Cost RunStudyProcess(const Market& market) {
  return AsProcess({KESTROVA_CLI_PROGRAM, "study", "--data-dir", market.files.dir()});
}

Cost RunFloorProcess(const Market& market) {
  return AsProcess({SCREEN_READ_FLOOR_PROGRAM, market.files.dir(), market.readsMarket ? "1" : "0"});
}

void BM_ScreenCommand(benchmark::State& state) {
  const Market& market = DemoMarket();
  for (auto _ : state) {
    if (market.RunScreen() != kExitOk) std::abort();
  }
}
BENCHMARK(BM_ScreenCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScreenReadFloor(benchmark::State& state) {
  const Market& market = DemoMarket();
  int listed = 0;
  for (auto _ : state) listed = ReadScreenFiles(market.files.dir(), market.readsMarket);
  state.counters["rows"] = listed;
}
BENCHMARK(BM_ScreenReadFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScreenCommandRatio(benchmark::State& state) {
  const Market& market = DemoMarket();
  MeasureRatio(
      state, [&market] { return InThisProcess([&market] { market.RunScreen(); }); },
      [&market] { return InThisProcess([&market] { ReadScreenFiles(market.files.dir(), market.readsMarket); }); });
}
BENCHMARK(BM_ScreenCommandRatio)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScreenProcessRatio(benchmark::State& state) {
  const Market& market = DemoMarket();
  MeasureRatio(
      state, [&market] { return RunCliProcess(market); }, [&market] { return RunFloorProcess(market); });
}
BENCHMARK(BM_ScreenProcessRatio)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

// `kestrova-cli --version` as a process against a program that links only the core: what the
// dynamic loader costs every command beyond the C and C++ runtime (difference_ms).
void BM_VersionProcessDifference(benchmark::State& state) {
  MeasureRatio(
      state,
      [] {
        return AsProcess({KESTROVA_CLI_PROGRAM, "--version"});
      },
      [] { return AsProcess({CORE_ONLY_PROGRAM}); });
}
BENCHMARK(BM_VersionProcessDifference)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole `kestrova-cli study` (every day 101..299 at five oversold levels, with the summaries) as
// a process against the read floor of one search, on the demo market and on a market whose stocks
// pass about three times as often.
void BM_StudyProcessRatio(benchmark::State& state, Market& (*marketOf)()) {
  const Market& market = marketOf();
  MeasureRatio(
      state, [&market] { return RunStudyProcess(market); }, [&market] { return RunFloorProcess(market); });
}
BENCHMARK_CAPTURE(BM_StudyProcessRatio, demo, &DemoMarket)->Iterations(9)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StudyProcessRatio, pass_dense, &PassDenseMarket)
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The walk-forward study over the seven years (`study --history`) against importing the same file
// into a fresh directory, both as processes; with the peak memory of each.
void BM_HistoryStudyToImportRatio(benchmark::State& state) {
  static QuoteHistoryFile history(7);
  MeasureRatio(
      state,
      [] {
        return AsProcess({KESTROVA_CLI_PROGRAM, "study", "--history", "--quotes", history.quotes()});
      },
      [] {
        std::filesystem::remove_all(history.out());
        return AsProcess({KESTROVA_CLI_PROGRAM, "import", history.out(), "--quotes", history.quotes()});
      });
}
BENCHMARK(BM_HistoryStudyToImportRatio)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kestrova
