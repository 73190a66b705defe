#pragma once
// A small market for screening tests: a weekday calendar with 2005/12/30 in slot 260, flat market
// series 1004, 1014 and 1015, and the stocks a test adds.

#include <string>
#include <utility>
#include <vector>

#include "data/data_writer.h"
#include "data/workspace.h"
#include "support/temp_dir.h"

namespace kestrova::testing {

constexpr int kSlot20051230 = 260;

// Closes falling by `step` a bar from `start` at slot `first` to slot `bottom`, then rising by `rise`
// a bar to slot 300; every bar opens at its close, so each one passes the up-day test.
std::vector<PriceRecord> FallThenRise(float start, float step, int bottom, float rise, int first = 1,
                                      double volume = 1000);

class MarketFixture {
 public:
  MarketFixture();
  const std::string& dir() const { return dir_.path(); }
  void AddStock(int code, const std::string& name, const std::vector<PriceRecord>& daily);
  // Writes the stock table in this order and the name files of every added stock.
  void WriteTable(const std::vector<float>& codes);
  // What start-up does: data directory, daily calendar, breadth ratio.
  Workspace StartUp() const;

 private:
  TempDir dir_;
  std::vector<std::pair<int, std::string>> names_;
};

}  // namespace kestrova::testing
