#include "demo/market_factors.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

#include "demo/random.h"

namespace kestrova {

namespace {

enum RegimeKind { kSteadyRise, kChoppy, kCorrection, kDecline, kCrash, kRebound, kRegimeKinds };

struct Regime {
  double drift, volatility;  // per day
  int shortest, longest;     // days
};

constexpr std::array<Regime, kRegimeKinds> kRegimes = {{
    {0.0005, 0.008, 40, 160},  // steady rise
    {0.0, 0.010, 30, 100},     // choppy
    {-0.0025, 0.011, 10, 25},  // correction
    {-0.001, 0.013, 40, 140},  // decline
    {-0.010, 0.015, 12, 17},   // crash
    {0.003, 0.013, 20, 40},    // rebound
}};

// The market drifts up slowly over the decades and is pulled back towards that trend when it strays.
constexpr double kTrendPerDay = 0.00004;
constexpr double kPullPerDay = 0.002;

using RegimeWeights = std::array<double, kRegimeKinds>;

RegimeKind DrawRegime(const RegimeWeights& weights, DemoRandom& rng) {
  double total = 0;
  for (double weight : weights) total += weight;
  double pick = rng.Uniform() * total;
  for (int kind = 0; kind < kRegimeKinds; ++kind) {
    pick -= weights[kind];
    if (pick < 0) return static_cast<RegimeKind>(kind);
  }
  return kChoppy;
}

// After a crash comes a rebound; far above the trend falls grow likely, far below it rises.
RegimeKind NextRegime(RegimeKind previous, double deviation, DemoRandom& rng) {
  if (previous == kCrash || (previous == kDecline && rng.Chance(0.5))) return kRebound;
  if (deviation > 0.25) return DrawRegime({1, 2, 3, 2, 0.6, 0}, rng);
  if (deviation < -0.25) return DrawRegime({5, 2, 0.5, 0.3, 0, 2}, rng);
  return DrawRegime({4, 3, 2, 1, 0.2, 0}, rng);
}

int RegimeLength(RegimeKind kind, DemoRandom& rng) {
  const Regime& regime = kRegimes[kind];
  return regime.shortest + rng.Below(regime.longest - regime.shortest + 1);
}

void SimulateFreeMarket(int dayCount, std::vector<double>& market, DemoRandom& rng) {
  double level = 0;
  RegimeKind kind = kSteadyRise;
  for (int day = 0; day < dayCount;) {
    double deviation = level - kTrendPerDay * day;
    kind = NextRegime(kind, deviation, rng);
    for (int end = std::min(dayCount, day + RegimeLength(kind, rng)); day < end; ++day) {
      const Regime& regime = kRegimes[kind];
      double pull = -kPullPerDay * (level - kTrendPerDay * day);
      market[day] = regime.drift + pull + regime.volatility * rng.Normal();
      level += market[day];
    }
  }
}

// A stretch of the fixed course: calmer than the free regimes, so the breadth of the last days stays
// mostly between 70 and 130 and falls clearly below 70 only in the crash.
struct Segment {
  double drift, volatility;
  int days;
};

// The fixed course of the last days; returns the first and last day of its crash.
std::pair<int, int> ScriptLastDays(int firstDay, std::vector<double>& market, DemoRandom& rng) {
  int riseDays = 75 + rng.Below(20);
  int secondRiseDays = 60 + rng.Below(25);
  int crashDays = 15 + rng.Below(3);
  std::array<Segment, 7> course = {{{0.0005, 0.0065, riseDays},
                                    {-0.002, 0.008, 14},
                                    {0.0005, 0.0065, secondRiseDays},
                                    {-0.011, 0.009, crashDays},
                                    {0.002, 0.009, 28},
                                    {0.0, 0.008, 30},
                                    {0.0004, 0.0065, kScriptedDays}}};
  int crashFirst = firstDay + riseDays + 14 + secondRiseDays;
  int day = firstDay;
  for (const Segment& segment : course) {
    for (int end = std::min<int>(market.size(), day + segment.days); day < end; ++day) {
      market[day] = segment.drift + segment.volatility * rng.Normal();
    }
  }
  return {crashFirst, crashFirst + crashDays - 1};
}

// Each sector wanders around the market with a slowly changing trend of its own.
std::vector<double> SimulateSector(int dayCount, DemoRandom& rng) {
  std::vector<double> returns(dayCount);
  double trend = 0;
  for (double& value : returns) {
    trend = 0.997 * trend + 0.00003 * rng.Normal();
    value = trend + kSectorVolatility * rng.Normal();
  }
  return returns;
}

}  // namespace

MarketFactors SimulateMarketFactors(int dayCount, int sectorCount, uint64_t seed) {
  DemoRandom rng(MixSeed(seed ^ 0x6D61726B6574ULL));
  MarketFactors factors;
  factors.market.assign(dayCount, 0.0);
  int scriptStart = std::max(0, dayCount - kScriptedDays);
  SimulateFreeMarket(scriptStart, factors.market, rng);
  std::tie(factors.crashFirstDay, factors.crashLastDay) = ScriptLastDays(scriptStart, factors.market, rng);
  for (int sector = 0; sector < sectorCount; ++sector) factors.sectors.push_back(SimulateSector(dayCount, rng));
  return factors;
}

}  // namespace kestrova
