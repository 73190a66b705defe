/*
 * Converts between a factor and the whole-number percentage stored on a bar, picking the nearer
 * percentage and reporting what it leaves over.
 */
#include "market/adjustment.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

double FactorOfPct(int pct) { return 1.0 + pct / 100.0; }

int16_t NearestAdjustPct(double factor) {
  constexpr double kLowest = -99, kHighest = 32767;
  double exact = (1 / factor - 1) * 100;
  double lower = std::clamp(std::floor(exact), kLowest, kHighest),
         upper = std::clamp(std::ceil(exact), kLowest, kHighest);
  // The miss is the log of factor times the percentage's factor, so misses above and below 1 are
  // weighed alike.
  auto miss = [factor](double pct) { return std::abs(std::log(factor * FactorOfPct(static_cast<int>(pct)))); };
  return static_cast<int16_t>(miss(upper) < miss(lower) ? upper : lower);
}

double FactorRemainder(double factor, int pct) {
  double remainder = factor * FactorOfPct(pct);
  // 0x1p-24 is half a float step just above 1, so a leftover this close is dropped.
  return std::abs(remainder - 1) <= 0x1p-24 ? 1 : remainder;
}

}  // namespace kestrova
