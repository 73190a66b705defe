#pragma once
// The demo market the benchmarks run on: generated once per benchmark program into a temporary
// directory and removed when the program ends.

#include <string>

#include "data/workspace.h"

namespace kestrova {

class BenchMarket {
 public:
  BenchMarket(const std::string& name, int stocks);
  ~BenchMarket();
  BenchMarket(const BenchMarket&) = delete;
  BenchMarket& operator=(const BenchMarket&) = delete;

  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

// The slot after the breadth ratio's lowest point among the slots 101..299: a day with many oversold
// stocks and later bars to follow them.
int DayAfterBreadthLow(const Series& breadth);

}  // namespace kestrova
