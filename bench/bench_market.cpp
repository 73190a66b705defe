#include "bench_market.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "data/data_writer.h"
#include "data/stock_table.h"
#include "demo/demo_market.h"

namespace kestrova {

namespace {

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
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  if (!GenerateDemoMarket(dir_, {stocks, 1, 20261211})) std::abort();
  if (density == PassDensity::kDense) RideWaves(dir_);
}

BenchMarket::~BenchMarket() { std::filesystem::remove_all(dir_); }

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
  auto lowest = std::min_element(breadth.begin() + 101, breadth.begin() + 300);
  return static_cast<int>(lowest - breadth.begin()) + 1;
}

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

}  // namespace kestrova
