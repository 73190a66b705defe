// The indicator engine on the demo market: the indicator pass of the market phase check over series
// 1004, the two oscillators of the stock criterion over one stock, and the breadth ratio of the main
// window's layout next to its floor, a baseline that only opens, reads and closes the same two files.

#include <benchmark/benchmark.h>

#include "bench_market.h"

#include <cstdlib>

#include "data/bar_series.h"
#include "data/file_io.h"
#include "data/stock_table.h"
#include "indicators/breadth.h"
#include "indicators/indicator_pass.h"
#include "indicators/oscillators.h"

namespace kestrova {
namespace {

// A demo market generated once into a temporary directory, with series 1004 and the first stock of
// the stock table loaded and adjusted.
struct Market {
  Market() {
    index = LoadAdjusted(1004);
    StockTableReader table;
    if (!table.Open(dir)) std::abort();
    float code = 0;
    while (!table.AtEnd() && code < 1301) code = table.NextCode();
    stock = LoadAdjusted(code);
  }
  BarSeries LoadAdjusted(float code) const {
    BarSeries bars;
    bars.CurrentCode = code;
    LoadBarSeries(dir, kDaily, bars);
    AdjustBarSeries(bars);
    return bars;
  }

  BenchMarket files{"indicators", 400};
  const std::string& dir = files.dir();
  BarSeries index, stock;
};

Market& DemoMarket() {
  static Market market;
  return market;
}

void BM_IndicatorPass(benchmark::State& state) {
  const BarSeries& bars = DemoMarket().index;
  IndicatorSeries indicators;
  StateCodes codes;
  for (auto _ : state) {
    IndicatorPass(bars, indicators, codes);
    benchmark::DoNotOptimize(codes);
  }
}
BENCHMARK(BM_IndicatorPass)->Unit(benchmark::kMicrosecond);

void BM_RsiRciOneStock(benchmark::State& state) {
  const BarSeries& bars = DemoMarket().stock;
  for (auto _ : state) {
    Series rsi{}, rci{};
    CriterionOscillators(bars, rsi, rci);
    benchmark::DoNotOptimize(rsi);
    benchmark::DoNotOptimize(rci);
  }
  state.counters["slots"] = bars.LastBar - bars.FirstBar + 1;
}
BENCHMARK(BM_RsiRciOneStock)->Unit(benchmark::kMicrosecond);

void BM_ComputeBreadthRatio(benchmark::State& state) {
  const std::string& dir = DemoMarket().dir;
  Series breadth{};
  BarSeries bars;
  for (auto _ : state) benchmark::DoNotOptimize(ComputeBreadthRatio(dir, kDaily, breadth, bars));
}
BENCHMARK(BM_ComputeBreadthRatio)->Unit(benchmark::kMicrosecond);

void BM_BreadthReadFloor(benchmark::State& state) {
  const std::string& dir = DemoMarket().dir;
  for (auto _ : state) {
    for (int code : {1014, 1015}) {
      benchmark::DoNotOptimize(ReadFileRange(PriceFilePath(dir, kDaily, code), 0, kSlots * kPriceRecordSize));
    }
  }
}
BENCHMARK(BM_BreadthReadFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrova
