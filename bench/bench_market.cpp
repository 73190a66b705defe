#include "bench_market.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "demo/demo_market.h"

namespace kestrova {

BenchMarket::BenchMarket(const std::string& name, int stocks)
    : dir_((std::filesystem::temp_directory_path() / ("kestrova-bench-" + name)).string() + "/") {
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  if (!GenerateDemoMarket(dir_, {stocks, 1, 20261211})) std::abort();
}

BenchMarket::~BenchMarket() { std::filesystem::remove_all(dir_); }

int DayAfterBreadthLow(const Series& breadth) {
  auto lowest = std::min_element(breadth.begin() + 101, breadth.begin() + 300);
  return static_cast<int>(lowest - breadth.begin()) + 1;
}

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

}  // namespace kestrova
