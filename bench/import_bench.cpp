// The import of a five-year quote history of the 4000-stock demo market (about 5 million rows in
// one version-2 CSV with every column the exchange's data service delivers, about 400 MB), measured
// against a floor that only reads the same file and splits it into fields; and the evening update
// of one day. The history repeats the demo's 300 daily bars over the trading days of five years:
// where a repetition starts over the prices jump, which costs the import nothing extra.
//
// BM_ImportToFloorRatio runs the floor and the import in turns and reports the medians of their
// times and of their ratios ("work" is the import), and the import's peak memory (a child process's
// peak resident set, less what it shared at the fork); BM_EveningUpdate does the same for one day
// against rewriting every file of the directory.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "bench_market.h"
#include "data/data_writer.h"
#include "data/file_io.h"
#include "importing/import_quotes.h"
#include "importing/quote_export.h"
#include "market/trading_calendar.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kFirstDay = 20211213, kLastDay = 20261211;

// The service's columns, the import's own first; columns are found by name, so their order is free.
constexpr const char* kHeader = "Date,Code,O,H,L,C,Vo,AdjFactor,UL,LL,Va,AdjO,AdjH,AdjL,AdjC,AdjVo\r\n";

std::string Decimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// A row with every column of the service's daily bars: the raw bar as the import reads it, then the
// price limits and traded value, then the adjusted prices and volume (equal to the raw ones here:
// the history has no split).
std::string FullQuoteRow(int32_t date, int code, const PriceRecord& bar) {
  std::string row = QuoteCsvRow(date, code, bar);  // Date,Code,O,H,L,C,Vo,AdjFactor
  row.resize(row.size() - 2);                      // without its CR LF
  bool traded = bar.open != 0;
  std::string limits = traded ? Decimal(std::round(bar.close * 1.3)) + "," + Decimal(std::round(bar.close * 0.7)) : ",";
  std::string value = traded ? Decimal(std::round(double(bar.close) * bar.volume)) : "";
  std::string adjusted = traded ? Decimal(bar.open) + "," + Decimal(bar.high) + "," + Decimal(bar.low) + "," +
                                      Decimal(bar.close) + "," + Decimal(bar.volume)
                                : ",,,," + Decimal(bar.volume);
  return row + "," + limits + "," + value + "," + adjusted + "\r\n";
}

class QuoteHistory {
 public:
  QuoteHistory()
      : market_("import", 4000), dir_((fs::temp_directory_path() / "kestrova-bench-import-files").string() + "/") {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::vector<int32_t> days = TradingDaysBetween(kFirstDay, kLastDay);
    std::vector<std::pair<int, std::vector<PriceRecord>>> stocks = NamedStockBars(market_.dir());
    std::ofstream history(history_ = dir_ + "history.csv", std::ios::binary), day(lastDay_ = dir_ + "day.csv");
    history << kHeader;
    day << kHeader;
    for (std::size_t i = 0; i < days.size(); ++i) {
      std::ofstream& out = i + 1 < days.size() ? history : day;
      for (const auto& [code, bars] : stocks) out << FullQuoteRow(days[i], code, bars[i % kSlots]);
      if (i + 1 < days.size()) rows_ += static_cast<long>(stocks.size());
    }
  }
  ~QuoteHistory() { fs::remove_all(dir_); }

  const std::string& history() const { return history_; }
  const std::string& lastDay() const { return lastDay_; }
  std::string out() const { return dir_ + "data"; }
  long rows() const { return rows_; }

 private:
  BenchMarket market_;
  std::string dir_, history_, lastDay_;
  long rows_ = 0;
};

const QuoteHistory& History() {
  static QuoteHistory history;
  return history;
}

// Reads the file in large blocks and splits every line into its fields: the least any import does.
long ReadAndSplit(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  std::vector<char> block(1 << 20);
  std::vector<std::string_view> fields;
  std::string carry;
  long count = 0;
  for (std::size_t got; (got = std::fread(block.data(), 1, block.size(), file)) > 0;) {
    carry.append(block.data(), got);
    std::size_t start = 0;
    for (std::size_t end; (end = carry.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string_view line(carry.data() + start, end - start);
      fields.clear();
      for (std::size_t from = 0;;) {
        std::size_t comma = line.find(',', from);
        fields.push_back(line.substr(from, comma == line.npos ? line.npos : comma - from));
        if (comma == line.npos) break;
        from = comma + 1;
      }
      count += static_cast<long>(fields.size());
    }
    carry.erase(0, start);
  }
  std::fclose(file);
  return count;
}

Status ImportInto(const std::string& dir, const std::string& quotes) {
  ImportOptions options;
  options.dataDir = dir;
  options.inputs.quoteFiles = {quotes};
  ImportSummary summary;
  return ImportQuotes(options, summary);
}

// Wall-clock and processor seconds of each turn of one piece of work; the machine is shared, so
// the processor time (user and system, of this thread) is the steadier figure.
struct Timed {
  std::vector<double> wall, cpu;
  template <typename Work>
  void Add(Work work) {
    auto start = std::chrono::steady_clock::now();
    double cpuStart = ThreadSeconds();
    work();
    cpu.push_back(ThreadSeconds() - cpuStart);
    wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  static double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
  }
};

// The median of the turn-by-turn ratios: a turn that the shared machine slows weighs on one ratio.
double MedianRatio(const std::vector<double>& work, const std::vector<double>& floor) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < work.size(); ++i) ratios.push_back(work[i] / floor[i]);
  return Median(ratios);
}

// The medians of both, and of their wall-clock and processor-time ratios.
void ReportRatios(benchmark::State& state, const Timed& work, const Timed& floor, const char* unit, double scale) {
  state.counters[std::string("floor_") + unit] = scale * Median(floor.wall);
  state.counters[std::string("work_") + unit] = scale * Median(work.wall);
  state.counters[std::string("work_cpu_") + unit] = scale * Median(work.cpu);
  state.counters["ratio"] = MedianRatio(work.wall, floor.wall);
  state.counters["cpu_ratio"] = MedianRatio(work.cpu, floor.cpu);
}

long ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The peak memory of one import of the history, in megabytes.
double ImportPeakMegabytes() {
  long shared = ResidentKilobytes();
  pid_t pid = fork();
  if (pid == 0) {
    // Heap pages this process freed earlier stay resident and would hide the import's own growth.
    malloc_trim(0);
    fs::remove_all(History().out());
    _exit(ImportInto(History().out(), History().history()) ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return static_cast<double>(usage.ru_maxrss - shared) / 1024;
}

void BM_ImportToFloorRatio(benchmark::State& state) {
  const QuoteHistory& history = History();
  Timed floor, imports;
  for (auto _ : state) {
    floor.Add([&] { benchmark::DoNotOptimize(ReadAndSplit(history.history())); });
    state.PauseTiming();
    fs::remove_all(history.out());
    state.ResumeTiming();
    imports.Add([&] {
      if (!ImportInto(history.out(), history.history())) state.SkipWithError("import failed");
    });
  }
  state.counters["rows"] = static_cast<double>(history.rows());
  state.counters["csv_MB"] = static_cast<double>(fs::file_size(history.history())) / (1 << 20);
  ReportRatios(state, imports, floor, "s", 1);
  state.counters["peak_MB"] = ImportPeakMegabytes();
}
BENCHMARK(BM_ImportToFloorRatio)->Unit(benchmark::kSecond)->Iterations(7);

// Rewrites every file of the directory into a fresh folder, reading each once, and removes the old
// one: the least that any update of all stocks does.
void RewriteAllFiles(const std::string& dir) {
  const std::string fresh = dir + ".floor/";
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::string target = fresh + fs::relative(entry.path(), dir).string();
    fs::create_directories(fs::path(target).parent_path());
    if (!WriteWholeFile(target, ReadWholeFile(entry.path().string()).value_or(""))) std::abort();
  }
  fs::remove_all(fresh);
}

// One day of all stocks into the directory of the history (the last day is replaced each time,
// which rebuilds what a new day rebuilds), in turns with the file floor above.
void BM_EveningUpdate(benchmark::State& state) {
  const QuoteHistory& history = History();
  fs::remove_all(history.out());
  if (!ImportInto(history.out(), history.history())) state.SkipWithError("import failed");
  Timed floor, update;
  for (auto _ : state) {
    floor.Add([&] { RewriteAllFiles(history.out()); });
    update.Add([&] {
      if (!ImportInto(history.out(), history.lastDay())) state.SkipWithError("update failed");
    });
  }
  ReportRatios(state, update, floor, "ms", 1000);
}
BENCHMARK(BM_EveningUpdate)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace kestrova
