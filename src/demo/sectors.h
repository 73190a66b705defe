#pragma once
// The industries of the demo market: which code ranges they hold, how they move with the market,
// and the words their company names are made of.

#include <string>

#include "demo/random.h"

namespace kestrova {

struct SectorTraits {
  double beta;        // typical response to the market's return
  double volatility;  // typical daily move of a stock's own
};

int SectorCount();
// The sector of a stock code (codes run in industry blocks: 1400s construction, 8300s banks, ...).
int SectorOfCode(int code);
const SectorTraits& TraitsOfSector(int sector);
// A company name such as 東邦精工化学 or サンワ電機, cut to the 8 full-width characters of the name field.
std::string CompanyName(int sector, DemoRandom& rng);

}  // namespace kestrova
