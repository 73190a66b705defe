#pragma once
// Finding a stock of the stock table by what the user types: its code, or the start of its name.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/status.h"

namespace kestrova {

struct StockChoice {
  int16_t code = 0;
  std::string name;  // without the blanks that pad it

  // "1301 極洋", as the choice lists it.
  std::string Text() const;
};

// The text as it is compared: full-width letters, digits and signs as their ASCII forms, ASCII letters
// in lower case, and the blanks around it (the full-width one too) dropped.
std::string NormalizedTyping(std::string_view text);

// The stocks of the table that the typed text names, in table order: the stock whose code it is when
// it is a number, else every stock whose name starts with it. Fails, naming the file, when the stock
// table cannot be read.
Status FindStocks(const std::string& dataDir, std::string_view typed, std::vector<StockChoice>& found);

}  // namespace kestrova
