#pragma once
// A simulated Japanese equity market written as a complete data directory, standing in for the
// application that keeps the real one current.

#include <cstdint>
#include <string>

#include "data/status.h"

namespace kestrova {

struct DemoOptions {
  int stocks = 3900;
  uint64_t seed = 1;
  int32_t lastDate = 0;  // yyyymmdd of the last daily slot; 0: the last trading day before today
};

// Writes calendars, price files of every code and time frame, KARAURI.TBL and index0..index9.
Status GenerateDemoMarket(const std::string& dataDir, const DemoOptions& options);

}  // namespace kestrova
