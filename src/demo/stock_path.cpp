#include "demo/stock_path.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "demo/random.h"
#include "market/adjustment.h"

namespace kestrova {

namespace {

constexpr double kPullBack = 1.0 / 500;  // a stock's own moves fade over about two years
constexpr int kTakeoverDays = 35;        // a tender offer is announced this long before delisting
constexpr int kDeclineDays = 40;         // the slide before a delisting without an offer
constexpr int kListingDays = 60;         // new listings move more wildly at first
constexpr std::array<int, 6> kSmallSplits = {10, 20, 50, 100, 100, 200};
constexpr std::array<int, 3> kConsolidations = {-50, -80, -90};

struct PathState {
  double price = 0;       // the stock's value on the current share scale, before ticks
  double ownDrift = 0;    // the stock's own moves so far, slowly pulled back
  double scale = 1;       // shares per share of the first day
  float lastClose = 0;    // last quoted close
  double offerPrice = 0;  // tender offer price once announced
};

// The exchange's price steps by price band.
double TickSize(double price) {
  if (price <= 3000) return 1;
  if (price <= 5000) return 5;
  if (price <= 30000) return 10;
  if (price <= 50000) return 50;
  if (price <= 300000) return 100;
  return 500;
}

float ToTick(double price) {
  double tick = TickSize(price);
  return static_cast<float>(std::max(tick, tick * std::floor(price / tick + 0.5)));
}

bool IsHalted(const StockProfile& stock, int day) {
  for (const TradingHalt& halt : stock.halts) {
    if (day >= halt.firstDay && day < halt.firstDay + halt.days) return true;
  }
  return false;
}

// A split that brings a high price back to the low thousands, a 10:1 or 5:1 consolidation of a
// price in the tens of yen, now and then a small split, and rarely a consolidation of a low price.
int DrawEventPct(const StockProfile& stock, double price, DemoRandom& rng) {
  if (price > stock.splitAbove) {
    if (!rng.Chance(0.004)) return 0;
    for (int factor : {10, 5, 4, 3}) {
      if (price / factor >= 2500) return (factor - 1) * 100;
    }
    return 100;
  }
  if (stock.consolidates && price < 40) return rng.Chance(0.003) ? (rng.Chance(0.7) ? -90 : -80) : 0;
  double draw = rng.Uniform();
  if (price > 500 && draw < 0.00012) return kSmallSplits[rng.Below(static_cast<int>(kSmallSplits.size()))];
  if (stock.consolidates && price < 300 && draw < 0.00004) return kConsolidations[rng.Below(3)];
  return 0;
}

double OwnVolatility(const StockProfile& stock, int day) {
  return stock.volatility * (day - stock.listDay < kListingDays ? 1.5 : 1.0);
}

// Compounding daily returns loses half their variance per day; adding it back keeps a stock's own
// and sector moves from dragging its price towards zero over the decades.
double VolatilityDragOffset(const StockProfile& stock, int day) {
  double own = OwnVolatility(stock, day), sector = stock.sectorLoad * kSectorVolatility;
  return 0.5 * (own * own + sector * sector);
}

double OwnMove(const StockProfile& stock, int day, PathState& state, DemoRandom& rng) {
  double sigma = OwnVolatility(stock, day);
  double move = sigma * rng.Normal() - kPullBack * state.ownDrift;
  if (rng.Chance(0.002)) move += (rng.Chance(0.5) ? 1 : -1) * rng.Between(0.05, 0.2);
  state.ownDrift += move;
  return move;
}

double TakeoverMove(const StockProfile& stock, int day, PathState& state, DemoRandom& rng) {
  if (day == stock.endDay - kTakeoverDays) {
    state.offerPrice = state.price * 1.3;
    return 0.28 + 0.01 * rng.Normal();
  }
  return 0.5 * (state.offerPrice - state.price) / state.price + 0.002 * rng.Normal();
}

double DailyReturn(const StockProfile& stock, const MarketFactors& factors, int day, PathState& state,
                   DemoRandom& rng) {
  if (stock.takeover && day >= stock.endDay - kTakeoverDays) return TakeoverMove(stock, day, state, rng);
  double own = OwnMove(stock, day, state, rng);
  double move = stock.beta * factors.market[day] + stock.sectorLoad * factors.sectors[stock.sector][day] + own +
                VolatilityDragOffset(stock, day);
  if (!stock.takeover && stock.endDay < static_cast<int>(factors.market.size()) && day >= stock.endDay - kDeclineDays) {
    move -= 0.012;
  }
  return std::clamp(move, -0.4, 0.5);
}

// One of three uniform values in [0, 1) held in the 21-bit parts of `bits`.
double Uniform21(uint64_t bits, int part) { return static_cast<double>((bits >> (21 * part)) & 0x1FFFFF) * 0x1.0p-21; }

// Volume in whole lots of 100 shares, growing with the size of the move.
double DayVolume(const StockProfile& stock, double move, double scale, double noise) {
  double strength = std::abs(move) / stock.volatility;
  double activity = (0.35 + 1.3 * noise) * (0.35 + 1.3 * noise) * std::min(15.0, 1 + 0.5 * strength * strength);
  return 100 * std::floor(stock.shares * stock.turnover * scale * activity / 100 + 0.5);
}

// The day's bar in exchange ticks; a day without a trade repeats the last close.
PriceRecord QuoteDay(const StockProfile& stock, double previous, double move, int pct, const PathState& state,
                     DemoRandom& rng) {
  double open = previous * (1 + 0.4 * move + 0.3 * stock.volatility * rng.Normal());
  uint64_t bits = rng.Next();
  double volume = DayVolume(stock, move, state.scale, Uniform21(bits, 2));
  if (volume == 0 && state.lastClose > 0 && pct == 0) {
    return {state.lastClose, state.lastClose, state.lastClose, state.lastClose, 0, 0};
  }
  PriceRecord bar;
  bar.open = ToTick(open);
  bar.close = ToTick(state.price);
  bar.high = std::max(
      {ToTick(std::max(open, state.price) * (1 + 0.9 * stock.volatility * Uniform21(bits, 0))), bar.open, bar.close});
  bar.low = std::min(
      {ToTick(std::min(open, state.price) * (1 - 0.9 * stock.volatility * Uniform21(bits, 1))), bar.open, bar.close});
  bar.volume = std::max(volume, 100.0);
  bar.adjustPct = static_cast<int16_t>(pct);
  return bar;
}

}  // namespace

void SimulateStock(const StockProfile& stock, const MarketFactors& factors, StockHistory& history) {
  int dayCount = static_cast<int>(factors.market.size());
  history.bars.assign(dayCount, PriceRecord{});
  history.shareScale.assign(dayCount, 1.0);
  history.firstDay = stock.listDay;
  history.lastDay = -1;
  DemoRandom rng(stock.seed);
  PathState state;
  state.price = stock.startPrice;
  for (int day = stock.listDay; day < std::min(stock.endDay, dayCount); ++day) {
    bool halted = IsHalted(stock, day);
    int pct = day > stock.listDay && !halted ? DrawEventPct(stock, state.price, rng) : 0;
    state.price /= FactorOfPct(pct);
    state.scale *= FactorOfPct(pct);
    double previous = state.price;
    double move = DailyReturn(stock, factors, day, state, rng);
    state.price = std::max(1.0, state.price * (1 + move));
    history.shareScale[day] = state.scale;
    if (halted) continue;
    history.bars[day] = QuoteDay(stock, previous, move, pct, state, rng);
    state.lastClose = history.bars[day].close;
    history.lastDay = day;
  }
}

}  // namespace kestrova
