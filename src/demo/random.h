#pragma once
// The demo market's own random numbers: xoshiro256** seeded through splitmix64, and draws built only
// from exact arithmetic, so a seed gives the same market with every compiler and C library.

#include <cstdint>

namespace kestrova {

// One splitmix64 step: a well-mixed 64-bit value from any input (used to derive independent seeds).
uint64_t MixSeed(uint64_t value);

class DemoRandom {
 public:
  explicit DemoRandom(uint64_t seed);

  uint64_t Next();
  // Uniform in [0, 1).
  double Uniform();
  double Between(double low, double high) { return low + (high - low) * Uniform(); }
  // Whole number in [0, count).
  int Below(int count);
  bool Chance(double probability) { return Uniform() < probability; }
  // Bell-shaped, mean 0 and standard deviation 1, within +-3.46 (sum of four uniforms).
  double Normal();
  // exp(mean + spread * Normal()): a positive value spread around `median`.
  double LogNormal(double median, double spread);

 private:
  uint64_t state_[4];
};

// e^x from exact arithmetic only (range reduction and a short series), for x in about [-700, 700].
double PortableExp(double x);

}  // namespace kestrova
