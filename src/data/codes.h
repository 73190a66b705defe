#pragma once
// The codes a data directory holds: stocks and market-wide series share one range of whole numbers.

namespace kestrova {

// The highest code that a price file, the stock table or a name record carries; the lowest is 1.
constexpr int kMaxCode = 9999;

}  // namespace kestrova
