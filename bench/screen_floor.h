#pragma once
// The floor of `kestrova-cli screen --slot N`: only the file reads of the command, in its order.

#include <string>

namespace kestrova {

// Opens, reads and closes the files that the screen command reads, in the same order, and does
// nothing else with them than finding the next file: the daily calendar, the two breadth series,
// the market series 1004 (when `readsMarket`: a breadth V-bottom day does not load it), the stock
// table, each stock's name record and, when the record carries the stock's code, its price file;
// then the daily calendar again, the result file and the price file of each listed stock.
// Returns the number of listed stocks.
int ReadScreenFiles(const std::string& dataDir, bool readsMarket);

}  // namespace kestrova
