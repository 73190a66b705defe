// The whole `kestrova-cli screen --slot N`, and the whole `kestrova-cli study`, against the floor of
// the search's file reads (screen_floor.h) on a 4000-stock demo market, on the day after the breadth ratio's lowest point (many passes, a long list).
// In this process: RunCli against ReadScreenFiles. As whole processes: the kestrova-cli program
// against the screen_read_floor program, both started by posix_spawn with their output to /dev/null,
// so that both pay for a process start. The ratio benchmarks take the two in turns, so that a machine
// that speeds up or slows down meanwhile weighs on both alike, and report the median of the ratios,
// of wall-clock time ("ratio") and of processor time ("cpu_ratio").

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_market.h"
#include "cli/cli.h"
#include "data/calendar.h"
#include "data/data_writer.h"
#include "demo/trading_calendar.h"
#include "importing/quote_export.h"
#include "indicators/breadth.h"
#include "screen_floor.h"
#include "screening/market_phase.h"

extern char** environ;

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

// What one run took: wall-clock time, and processor time (user and system), which the other work
// of a busy machine disturbs less.
struct Cost {
  double wallMs = 0;
  double cpuMs = 0;
  double peakMb = 0;  // the peak resident set of a process
};

double Milliseconds(const timespec& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6; }
double Milliseconds(const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; }

double WallNow() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double CpuNow() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return Milliseconds(now);
}

template <typename Road>
Cost InThisProcess(Road road) {
  double wall = WallNow(), cpu = CpuNow();
  road();
  return {WallNow() - wall, CpuNow() - cpu};
}

// Runs a program with its output to /dev/null and waits for it; aborts unless it exits with 0.
Cost AsProcess(std::vector<std::string> words) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int status = 0;
  rusage usage{};
  double wall = WallNow();
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 ||
      wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::abort();
  }
  wall = WallNow() - wall;
  posix_spawn_file_actions_destroy(&actions);
  return {wall, Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime), static_cast<double>(usage.ru_maxrss) / 1024};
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

// Takes the command and its floor in turns and reports their medians and the medians of the ratios.
template <typename Command, typename Floor>
void MeasureRatio(benchmark::State& state, Command command, Floor floor) {
  std::vector<double> commandWall, floorWall, wallRatios, commandCpu, floorCpu, cpuRatios, commandPeak, floorPeak;
  for (auto _ : state) {
    Cost base = floor();
    Cost cost = command();
    commandPeak.push_back(cost.peakMb);
    floorPeak.push_back(base.peakMb);
    floorWall.push_back(base.wallMs);
    commandWall.push_back(cost.wallMs);
    wallRatios.push_back(cost.wallMs / base.wallMs);
    floorCpu.push_back(base.cpuMs);
    commandCpu.push_back(cost.cpuMs);
    cpuRatios.push_back(cost.cpuMs / base.cpuMs);
  }
  state.counters["command_ms"] = Median(commandWall);
  state.counters["floor_ms"] = Median(floorWall);
  state.counters["ratio"] = Median(wallRatios);
  state.counters["command_cpu_ms"] = Median(commandCpu);
  state.counters["floor_cpu_ms"] = Median(floorCpu);
  state.counters["cpu_ratio"] = Median(cpuRatios);
  if (commandPeak.front() > 0) {
    state.counters["command_peak_mb"] = Median(commandPeak);
    state.counters["floor_peak_mb"] = Median(floorPeak);
  }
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

// A seven-year quote history of the 4000-stock demo market (about 6.8 million rows): its 300 daily
// bars repeated over the trading days of seven years; where a repetition starts over the prices jump.
class QuoteHistoryFile {
 public:
  QuoteHistoryFile()
      : market_("history", 4000),
        dir_((std::filesystem::temp_directory_path() / "kestrova-bench-history-files").string() + "/") {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::vector<std::pair<int, std::vector<PriceRecord>>> stocks = NamedStockBars(market_.dir());
    std::vector<int32_t> days = TradingDaysBetween(20191211, 20261211);
    std::ofstream out(quotes_ = dir_ + "quotes.csv", std::ios::binary);
    out << "Date,Code,O,H,L,C,Vo,AdjFactor\r\n";
    for (std::size_t i = 0; i < days.size(); ++i) {
      for (const auto& [code, bars] : stocks) out << QuoteCsvRow(days[i], code, bars[i % kSlots]);
    }
  }
  ~QuoteHistoryFile() { std::filesystem::remove_all(dir_); }

  const std::string& quotes() const { return quotes_; }
  std::string out() const { return dir_ + "data"; }

 private:
  BenchMarket market_;
  std::string dir_, quotes_;
};

// The walk-forward study over the seven years (`study --history`) against importing the same file
// into a fresh directory, both as processes; with the peak memory of each.
void BM_HistoryStudyToImportRatio(benchmark::State& state) {
  static QuoteHistoryFile history;
  MeasureRatio(
      state,
      [] { return AsProcess({KESTROVA_CLI_PROGRAM, "study", "--history", "--quotes", history.quotes()}); },
      [] {
        std::filesystem::remove_all(history.out());
        return AsProcess({KESTROVA_CLI_PROGRAM, "import", history.out(), "--quotes", history.quotes()});
      });
}
BENCHMARK(BM_HistoryStudyToImportRatio)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kestrova
