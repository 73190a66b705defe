/*
 * Builds the on-disk demo markets that the benchmarks share, plus helpers that pick data from
 * them. BenchMarket generates a market into a fresh temporary directory and, for dense passes,
 * reshapes every stock's daily bars with RideWaves. QuoteHistoryFile owns such a market and writes
 * a CSV history from the bars that NamedStockBars collects. Both delete their directories on
 * destruction, so any path they hand out is valid only while the object lives.
 */
#include "bench_market.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "data/data_writer.h"
#include "data/stock_table.h"
#include "demo/demo_market.h"
#include "importing/quote_export.h"
#include "market/trading_calendar.h"

namespace kestrova {

namespace {

constexpr int32_t kLastDay = 20261211;
constexpr double kWaveDepth = 0.12;
constexpr double kWaveBars = 26;

// Multiplies the prices of every stock's daily bars by a wave whose phase differs from stock to stock.
void RideWaves(const std::string& dir) {
  StockTableReader table;
  if (!table.Open(dir)) std::abort();
  while (!table.AtEnd()) {
    int code = static_cast<int>(table.NextCode());
    if (code < 1301) continue;
    std::vector<PriceRecord> records = ReadPriceRecords(dir, kDaily, code);
    for (std::size_t slot = 0; slot < records.size(); ++slot) {
      // The wave runs between 0.88 and 1.12 and repeats every 26 slots, and the code term shifts
      // its phase from stock to stock. For code 1301 at slot 0 the phase is 0.37 turns, so the
      // sine is about 0.729 and every price is scaled by about 1.087.
      double wave =
          1 + kWaveDepth * std::sin(6.283185307179586 * (static_cast<double>(slot) / kWaveBars + code * 0.37));
      PriceRecord& bar = records[slot];
      for (float* price : {&bar.open, &bar.high, &bar.low, &bar.close}) *price = static_cast<float>(*price * wave);
    }
    if (!WritePriceFile(dir, kDaily, code, records)) std::abort();
  }
}

}  // namespace

BenchMarket::BenchMarket(const std::string& name, int stocks, PassDensity density)
    : dir_((std::filesystem::temp_directory_path() / ("kestrova-bench-" + name)).string() + "/") {
  // Removing first clears anything a previous run left, so the market is always generated into an
  // empty directory.
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  if (!GenerateDemoMarket(dir_, {stocks, 1, kLastDay})) std::abort();
  if (density == PassDensity::kDense) RideWaves(dir_);
}

BenchMarket::~BenchMarket() { std::filesystem::remove_all(dir_); }

QuoteHistoryFile::QuoteHistoryFile(int years)
    : market_("history-" + std::to_string(years), 4000),
      dir_((std::filesystem::temp_directory_path() / ("kestrova-bench-history-files-" + std::to_string(years)))
               .string() +
           "/") {
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  std::vector<std::pair<int, std::vector<PriceRecord>>> stocks = NamedStockBars(market_.dir());
  std::vector<int32_t> days = TradingDaysBetween(kLastDay - years * 10000, kLastDay);
  std::ofstream out(quotes_ = dir_ + "quotes.csv", std::ios::binary);
  out << "Date,Code,O,H,L,C,Vo,AdjFactor\r\n";
  for (std::size_t i = 0; i < days.size(); ++i) {
    // Slot i % kSlots wraps each stock's bars, so every day past the last slot reuses them from
    // the start. market_ is already built by this point because it is declared before dir_.
    for (const auto& [code, bars] : stocks) out << QuoteCsvRow(days[i], code, bars[i % kSlots]);
  }
  rows_ = static_cast<long>(days.size() * stocks.size());
  days_ = static_cast<int>(days.size());
}

QuoteHistoryFile::~QuoteHistoryFile() { std::filesystem::remove_all(dir_); }

std::vector<std::pair<int, std::vector<PriceRecord>>> NamedStockBars(const std::string& dir) {
  std::vector<std::pair<int, std::vector<PriceRecord>>> stocks;
  StockTableReader table;
  NameBook names;
  if (!table.Open(dir)) std::abort();
  while (!table.AtEnd()) {
    float code = table.NextCode();
    std::string name;
    if (code >= 1301 && names.Lookup(dir, code, name)) {
      stocks.emplace_back(static_cast<int>(code), ReadPriceRecords(dir, kDaily, static_cast<int>(code)));
    }
  }
  return stocks;
}

int DayAfterBreadthLow(const Series& breadth) {
  // The search covers slots 101..299, and the first of equal lows wins. A low at slot 150 returns
  // 151. The series must hold at least 300 values.
  auto lowest = std::min_element(breadth.begin() + 101, breadth.begin() + 300);
  return static_cast<int>(lowest - breadth.begin()) + 1;
}

double Median(std::vector<double> values) {
  // The function works on its own copy, so the caller's order is kept. With four values, the
  // element at index 2 is returned.
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

}  // namespace kestrova
