#pragma once
// How a data directory tells that it holds the generated demo market: a small file beside the market's
// files with a fingerprint of the daily calendar and of the market series that the main window draws.
// Quotes imported over the demo rewrite those files, so the directory is then no longer taken for the
// demo even though the file is carried over with the rest of the directory.

#include <string>

#include "data/status.h"

namespace kestrova {

constexpr char kDemoMarkFile[] = "DEMO-MARKET.txt";

// Writes the file for the files that `dataDir` holds now.
Status WriteDemoMark(const std::string& dataDir);
// Whether the file is there and its fingerprint is that of the files as they are.
bool IsDemoMarket(const std::string& dataDir);

}  // namespace kestrova
