// How the cost grows with what is kept, in one run: the import and the walk-forward study
// (`study --history`) of a generated 4000-stock quote history of 1, 7, 15 and 29 years, and the study
// of a demo market of 1,000, 4,000 and 8,000 stocks, each the whole kestrova-cli as a process: its
// wall-clock time, processor time (user and system) and peak resident memory. One year is too short
// for the walk-forward, which needs 300 days for its first window. The study runs once on both cores
// and once pinned to the first (`taskset -c 0`). Each row is one run: the figures of a busy machine
// move from run to run, the growth from row to row does not.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "bench_market.h"
#include "data/workspace.h"
#include "process_runs.h"

namespace kestrova {
namespace {

constexpr const char* kOneCore[] = {"/usr/bin/taskset", "-c", "0"};

void Report(benchmark::State& state, const std::string& what, const Cost& cost) {
  state.counters[what + "_s"] = cost.wallMs / 1000;
  state.counters[what + "_cpu_s"] = cost.cpuMs / 1000;
  state.counters[what + "_peak_mb"] = cost.peakMb;
}

void BM_HistoryScaling(benchmark::State& state) {
  int years = static_cast<int>(state.range(0));
  QuoteHistoryFile history(years);
  for (auto _ : state) {
    std::filesystem::remove_all(history.out());
    Report(state, "import", AsProcess({KESTROVA_CLI_PROGRAM, "import", history.out(), "--quotes", history.quotes()}));
    if (history.days() > kSlots) {
      Report(state, "walk", AsProcess({KESTROVA_CLI_PROGRAM, "study", "--history", "--quotes", history.quotes()}));
    }
  }
  state.counters["rows_m"] = static_cast<double>(history.rows()) / 1e6;
}
BENCHMARK(BM_HistoryScaling)->Arg(1)->Arg(7)->Arg(15)->Arg(29)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_StudyScaling(benchmark::State& state) {
  int stocks = static_cast<int>(state.range(0));
  BenchMarket market("scaling-" + std::to_string(stocks), stocks);
  std::vector<std::string> study = {KESTROVA_CLI_PROGRAM, "study", "--data-dir", market.dir()};
  std::vector<std::string> pinned(std::begin(kOneCore), std::end(kOneCore));
  pinned.insert(pinned.end(), study.begin(), study.end());
  for (auto _ : state) {
    Report(state, "study", AsProcess(study));
    Report(state, "one_core", AsProcess(pinned));
  }
}
BENCHMARK(BM_StudyScaling)->Arg(1000)->Arg(4000)->Arg(8000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace kestrova
