/*
 * Implements the demo generator's stepping and draws. The constructor fills the four state words
 * by chaining MixSeed. Uniform, Below and Normal all consume Next's 64-bit output, and LogNormal
 * raises through PortableExp.
 */
#include "demo/random.h"

#include <cmath>

namespace kestrova {

namespace {

uint64_t RotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

constexpr double kSqrt3 = 1.7320508075688772;
constexpr double kLn2 = 0.6931471805599453;

}  // namespace

uint64_t MixSeed(uint64_t value) {
  uint64_t z = value + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

DemoRandom::DemoRandom(uint64_t seed) {
  for (uint64_t& word : state_) {
    seed = MixSeed(seed);
    word = seed;
  }
}

uint64_t DemoRandom::Next() {
  // The output comes from state_[1] before the update that follows.
  uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
  uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotateLeft(state_[3], 45);
  return result;
}

// The top 53 bits times 2^-53 give an evenly spaced value below 1.
double DemoRandom::Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

int DemoRandom::Below(int count) { return static_cast<int>(Uniform() * count); }

double DemoRandom::Normal() {
  uint64_t bits = Next();
  double sum = 0;
  for (int part = 0; part < 4; ++part) {
    // Four 16-bit slices, each uniform in (0, 1), sum to a mean of 2 and a variance of 1/3, so
    // scaling by sqrt 3 gives variance 1.
    sum += (static_cast<double>(bits & 0xFFFF) + 0.5) * 0x1.0p-16;
    bits >>= 16;
  }
  return (sum - 2.0) * kSqrt3;
}

double DemoRandom::LogNormal(double median, double spread) { return median * PortableExp(spread * Normal()); }

double PortableExp(double x) {
  // x = k ln2 + 16r: the series gives e^r, four squarings give e^(16r), and ldexp multiplies by
  // 2^k.
  double k = std::floor(x / kLn2 + 0.5);
  double r = (x - k * kLn2) / 16.0;  // |r| <= 0.022
  double term = 1, sum = 1;
  for (int n = 1; n <= 10; ++n) {
    term = term * r / n;
    sum += term;
  }
  for (int square = 0; square < 4; ++square) sum *= sum;
  return std::ldexp(sum, static_cast<int>(k));
}

}  // namespace kestrova
