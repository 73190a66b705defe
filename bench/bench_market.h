#pragma once
// The demo market the benchmarks run on: generated once per benchmark program into a temporary
// directory and removed when the program ends.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "data/data_writer.h"
#include "data/workspace.h"

namespace kestrova {

// How often the stocks of a bench market pass the search: as the demo market's, or about three times
// as often (every stock's daily bars ride a wave of its own, so that each one dips into the oversold
// zone every few weeks).
enum class PassDensity { kDemo, kDense };

class BenchMarket {
 public:
  BenchMarket(const std::string& name, int stocks, PassDensity density = PassDensity::kDemo);
  ~BenchMarket();
  BenchMarket(const BenchMarket&) = delete;
  BenchMarket& operator=(const BenchMarket&) = delete;

  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

// A quote history of the 4000-stock demo market over the trading days of `years` years up to the
// market's last day (about 0.98 million rows a year), in one file in date order: its 300 daily bars
// repeated, so that where a repetition starts over the prices jump. Removed with the object.
class QuoteHistoryFile {
 public:
  explicit QuoteHistoryFile(int years);
  ~QuoteHistoryFile();
  QuoteHistoryFile(const QuoteHistoryFile&) = delete;
  QuoteHistoryFile& operator=(const QuoteHistoryFile&) = delete;

  const std::string& quotes() const { return quotes_; }
  // A directory to import into, not created.
  std::string out() const { return dir_ + "data"; }
  long rows() const { return rows_; }
  int days() const { return days_; }

 private:
  BenchMarket market_;
  std::string dir_, quotes_;
  long rows_ = 0;
  int days_ = 0;
};

// The 300 daily records of every stock of the market's table that has a name record, by code.
std::vector<std::pair<int, std::vector<PriceRecord>>> NamedStockBars(const std::string& dir);

// The slot after the breadth ratio's lowest point among the slots 101..299: a day with many oversold
// stocks and later bars to follow them.
int DayAfterBreadthLow(const Series& breadth);

// The wall-clock time that one run of `road` takes. Benchmarks that compare two roads take them in
// turns, so that a machine that speeds up or slows down meanwhile weighs on both alike.
template <typename Road>
double Milliseconds(Road road) {
  auto start = std::chrono::steady_clock::now();
  road();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The middle value (the upper one of an even count); values must not be empty.
double Median(std::vector<double> values);

}  // namespace kestrova
