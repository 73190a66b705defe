/*
 * Creates the demo stocks and the traits that drive their paths. CreateStockUniverse picks codes,
 * sets a few aside as nameless, draws a profile for each remaining code in code order and then
 * gives shuffled subsets special roles: late listings, thin trading, very low prices, delistings
 * and halts. One DemoRandom makes all these draws in turn, so adding a draw shifts every later
 * one, while each stock's own seed comes only from the universe seed and its code.
 */
#include "demo/stock_universe.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "demo/market_factors.h"
#include "demo/random.h"
#include "demo/sectors.h"
#include "market/codes.h"

namespace kestrova {

namespace {

// As splitAbove, keeps a stock out of the rule that splits a high price.
constexpr double kNeverSplits = 1e12;

// Codes are taken more densely in some hundred-blocks than in others, as in a real code list.
std::vector<int> ChooseCodes(int count, DemoRandom& rng) {
  // One weight per hundred-block of codes.
  std::vector<double> blockWeight(kMaxCode / 100 + 1);
  for (double& weight : blockWeight) weight = rng.Between(0.25, 1.75);
  std::vector<std::pair<double, int>> scored;
  for (int code = kFirstStockCode; code <= kMaxCode; ++code) {
    // Dividing a uniform draw by its block's weight gives heavier blocks lower scores, and the
    // lowest scores are kept, so a 1.75 block keeps its codes far more often than a 0.25 block.
    scored.emplace_back(rng.Uniform() / blockWeight[code / 100], code);
  }
  count = std::min<int>(count, scored.size());
  // Moves the count lowest scores to the front in no order; the codes are sorted afterwards.
  std::nth_element(scored.begin(), scored.begin() + count, scored.end());
  std::vector<int> codes;
  for (int i = 0; i < count; ++i) codes.push_back(scored[i].second);
  std::sort(codes.begin(), codes.end());
  return codes;
}

// No two companies share a name (as long as the words allow).
std::string UniqueCompanyName(int sector, std::set<std::string>& used, DemoRandom& rng) {
  std::string name;
  // After 100 clashes the last drawn name is kept even if it is already used.
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = CompanyName(sector, rng);
    if (used.insert(name).second) break;
  }
  return name;
}

StockProfile DrawProfile(int code, int dayCount, uint64_t seed, std::set<std::string>& usedNames, DemoRandom& rng) {
  StockProfile stock;
  stock.code = code;
  stock.sector = SectorOfCode(code);
  stock.name = UniqueCompanyName(stock.sector, usedNames, rng);
  const SectorTraits& traits = TraitsOfSector(stock.sector);
  stock.beta = traits.beta * rng.Between(0.7, 1.3);
  stock.sectorLoad = rng.Between(0.6, 1.4);
  stock.volatility = traits.volatility * rng.LogNormal(1.0, 0.25);
  // 6% of stocks start around 6000 and the rest around 700 with a wider spread.
  stock.startPrice = rng.Chance(0.06) ? rng.LogNormal(6000, 0.5) : rng.LogNormal(700, 0.85);
  // Shares follow a company value around 3e10 divided by the price, so dearer stocks get fewer
  // shares.
  stock.shares = rng.LogNormal(3e10, 1.4) / stock.startPrice;
  stock.turnover = rng.LogNormal(0.0015, 0.6);
  stock.splitAbove = rng.Chance(0.15) ? kNeverSplits : rng.Between(12000, 30000);
  // 70% list on day 0; the rest list before the scripted days begin.
  stock.listDay = rng.Chance(0.7) ? 0 : rng.Below(std::max(1, dayCount - kScriptedDays));
  stock.endDay = dayCount;
  // The code goes into the upper 32 bits, so stocks differ in their seeds even under one universe
  // seed.
  stock.seed = MixSeed(seed ^ (static_cast<uint64_t>(code) << 32));
  return stock;
}

// Listed more than five days before `day`.
bool ListedBefore(const StockProfile& stock, int day) { return stock.listDay + 5 < day; }

// The days of a halt fall between the listing and the last two days of the history.
TradingHalt DrawHalt(int fromDay, int toDay, DemoRandom& rng) {
  // One to three days, plus up to four more in 20% of halts.
  int days = 1 + rng.Below(3) + (rng.Chance(0.2) ? rng.Below(5) : 0);
  // Starts early enough to end by toDay when the range allows; max(1, ...) keeps Below positive
  // when it is tight.
  return {fromDay + rng.Below(std::max(1, toDay - fromDay - days)), days};
}

// Gives `count` stocks a role, visiting them in a shuffled order and skipping those `suits` rejects.
void AssignRole(std::vector<StockProfile>& stocks, int count, const std::vector<int>& order, std::size_t& cursor,
                const std::function<bool(const StockProfile&)>& suits,
                const std::function<void(StockProfile&)>& apply) {
  // Tries are capped at the number of stocks, so a role may get fewer than count stocks. The
  // cursor carries over between roles, so each role goes on from where the last one stopped and
  // wraps around the order.
  for (std::size_t tries = 0; count > 0 && tries < stocks.size(); ++tries) {
    StockProfile& stock = stocks[order[cursor++ % order.size()]];
    if (!suits(stock)) continue;
    apply(stock);
    --count;
  }
}

std::vector<int> ShuffledOrder(int count, DemoRandom& rng) {
  std::vector<int> order(count);
  for (int i = 0; i < count; ++i) order[i] = i;
  // Fisher-Yates shuffle, swapping each position with one at or below it.
  for (int i = count - 1; i > 0; --i) std::swap(order[i], order[rng.Below(i + 1)]);
  return order;
}

// 2.5% of 100 stocks gives lround(2.5) = 3; any share gives at least one.
int AtLeastOne(double share, int stockCount) { return std::max(1, static_cast<int>(std::lround(share * stockCount))); }

void AssignRoles(std::vector<StockProfile>& stocks, int dayCount, DemoRandom& rng) {
  const int windowStart = std::max(0, dayCount - kScriptedDays);
  const int n = static_cast<int>(stocks.size());
  std::vector<int> order = ShuffledOrder(n, rng);
  std::size_t cursor = 0;
  auto any = [](const StockProfile&) { return true; };
  auto listedEarly = [&](const StockProfile& stock) { return ListedBefore(stock, windowStart); };
  AssignRole(stocks, AtLeastOne(0.025, n), order, cursor, any, [&](StockProfile& stock) {
    // Lists on day windowStart + 10 or later, inside the scripted days.
    stock.listDay = windowStart + 10 + rng.Below(std::max(1, kScriptedDays - 40));
  });
  AssignRole(stocks, AtLeastOne(0.03, n), order, cursor, any,
             [&](StockProfile& stock) { stock.turnover = rng.Between(100, 350) / stock.shares; });
  AssignRole(stocks, AtLeastOne(0.01, n), order, cursor, any, [&](StockProfile& stock) {
    // Very low-priced stocks that neither consolidate nor split.
    stock.startPrice = rng.Between(14, 32);
    stock.volatility *= 1.3;
    stock.consolidates = false;
    stock.splitAbove = kNeverSplits;
  });
  AssignRole(stocks, AtLeastOne(0.015, n), order, cursor, listedEarly, [&](StockProfile& stock) {
    // Delists inside the scripted days, at least 15 days before their end; half of them through a
    // tender offer.
    stock.endDay = dayCount - 15 - rng.Below(kScriptedDays - 30);
    stock.takeover = rng.Chance(0.5);
  });
  AssignRole(stocks, AtLeastOne(0.01, n), order, cursor, listedEarly, [&](StockProfile& stock) {
    // A halt in the scripted days, ending by the delisting or two days before the history ends.
    stock.halts.push_back(DrawHalt(windowStart, std::min(stock.endDay, dayCount - 2), rng));
  });
  // Halts before the scripted days; lround gives no such stock when 6% of n rounds to 0.
  AssignRole(stocks, static_cast<int>(std::lround(0.06 * n)), order, cursor, listedEarly,
             [&](StockProfile& stock) { stock.halts.push_back(DrawHalt(stock.listDay + 1, windowStart, rng)); });
}

}  // namespace

StockUniverse CreateStockUniverse(int stockCount, int dayCount, uint64_t seed) {
  DemoRandom rng(MixSeed(seed ^ 0x73746F636BULL));
  // 1,200 stocks give 2 + 2 = 4 nameless codes, drawn along with the others and then removed.
  int namelessCount = 2 + stockCount / 500;
  std::vector<int> codes = ChooseCodes(stockCount + namelessCount, rng);
  StockUniverse universe;
  for (int i = 0; i < namelessCount && !codes.empty(); ++i) {
    auto it = codes.begin() + rng.Below(static_cast<int>(codes.size()));
    universe.namelessCodes.push_back(*it);
    codes.erase(it);
  }
  std::sort(universe.namelessCodes.begin(), universe.namelessCodes.end());
  std::set<std::string> usedNames;
  for (int code : codes) universe.stocks.push_back(DrawProfile(code, dayCount, seed, usedNames, rng));
  AssignRoles(universe.stocks, dayCount, rng);
  return universe;
}

}  // namespace kestrova
