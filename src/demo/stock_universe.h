#pragma once
// The listed companies of the demo market: codes, names and the character of each stock (how it
// moves, its price level, size and liquidity), with the events of its life: listing, trading halts
// and delisting.

#include <cstdint>
#include <string>
#include <vector>

namespace kestrova {

struct TradingHalt {
  int firstDay = 0;
  int days = 0;
};

struct StockProfile {
  int code = 0;
  std::string name;
  int sector = 0;
  double beta = 1;           // response to the market's return
  double sectorLoad = 1;     // response to the sector's own return
  double volatility = 0;     // daily standard deviation of the stock's own moves
  double startPrice = 0;     // price before the first trading day
  double shares = 0;         // shares outstanding on the first trading day
  double turnover = 0;       // part of the shares traded on a quiet day
  double splitAbove = 0;     // price above which the company tends to split its shares
  bool consolidates = true;  // whether a price in the tens of yen leads to a share consolidation
  int listDay = 0;           // first trading day
  int endDay = 0;            // the day after the last trading day (the day count when still listed)
  bool takeover = false;     // delisted after a tender offer rather than after a long decline
  std::vector<TradingHalt> halts;
  uint64_t seed = 0;
};

struct StockUniverse {
  std::vector<StockProfile> stocks;  // in code order
  std::vector<int> namelessCodes;    // in the stock table without a name record or price files
};

// `stockCount` stocks over a history of `dayCount` trading days; at least one stock of each kind
// (thin, penny, recently listed, delisted, halted) appears in the last 300 days.
StockUniverse CreateStockUniverse(int stockCount, int dayCount, uint64_t seed);

}  // namespace kestrova
