/*
 * Finds stocks from what the user typed. NormalizedTyping folds full-width ASCII to ASCII, trims
 * blanks and lowercases letters. FindStocks applies it both to the typed text and to each name, so
 * either width or case matches. One to four digits are read as a code instead of a name prefix.
 */
#include "ui/stock_lookup.h"

#include <algorithm>

#include "data/stock_table.h"

namespace kestrova {

namespace {

constexpr char32_t kFullWidthFirst = 0xFF01;  // "！", as "!"
constexpr char32_t kFullWidthLast = 0xFF5E;   // "～", as "~"
constexpr char32_t kFullWidthOffset = 0xFEE0;
const std::string kFullWidthBlank = "\xE3\x80\x80";

// The full-width ASCII form at text[i] (three bytes EF BC/BD xx) as its ASCII character, or 0.
char FullWidthAscii(std::string_view text, std::size_t i) {
  if (i + 2 >= text.size() || static_cast<unsigned char>(text[i]) != 0xEF) return 0;
  // Rebuilds the code point of a three-byte UTF-8 sequence from the low six bits of each
  // continuation byte. EF BC 81 gives 0xFF01, which minus the offset is '!'.
  char32_t cp = 0xF000 | (static_cast<char32_t>(text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
  if (cp < kFullWidthFirst || cp > kFullWidthLast) return 0;
  return static_cast<char>(cp - kFullWidthOffset);
}

std::string_view TrimBlanks(std::string_view text) {
  // Loops until neither end changes, so mixed runs of spaces, tabs and kFullWidthBlank are all
  // removed from both ends.
  for (;;) {
    if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
      text.remove_prefix(1);
    } else if (text.substr(0, kFullWidthBlank.size()) == kFullWidthBlank) {
      text.remove_prefix(kFullWidthBlank.size());
    } else if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
      text.remove_suffix(1);
    } else if (text.size() >= kFullWidthBlank.size() &&
               text.substr(text.size() - kFullWidthBlank.size()) == kFullWidthBlank) {
      text.remove_suffix(kFullWidthBlank.size());
    } else {
      return text;
    }
  }
}

bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string StockChoice::Text() const { return std::to_string(code) + " " + name; }

std::string NormalizedTyping(std::string_view text) {
  std::string ascii;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (char c = FullWidthAscii(text, i)) {
      ascii += c;
      i += 2;
    } else {
      ascii += text[i];
    }
  }
  std::string trimmed(TrimBlanks(ascii));
  for (char& c : trimmed) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return trimmed;
}

Status FindStocks(const std::string& dataDir, std::string_view typed, std::vector<StockChoice>& found) {
  // The list is cleared first, so empty typing or a table that fails to open leaves no stale
  // choices.
  found.clear();
  std::string wanted = NormalizedTyping(typed);
  if (wanted.empty()) return Status::Ok();
  StockTableReader table;
  if (Status status = table.Open(dataDir); !status) return status;
  bool byCode = IsDigits(wanted) && wanted.size() <= 4;
  NameBook names;
  while (!table.AtEnd()) {
    float code = table.NextCode();
    if (!HasNameRecord(code)) continue;
    // The code is compared as a number, so "0123" finds code 123. The first match ends the scan.
    if (byCode && code != std::stof(wanted)) continue;
    std::string name;
    names.Lookup(dataDir, code, name);
    name = WithoutPadding(name);
    // rfind at position 0 tests whether the normalized name starts with the typed text.
    if (!byCode && NormalizedTyping(name).rfind(wanted, 0) != 0) continue;
    found.push_back({static_cast<int16_t>(code), name});
    if (byCode) break;
  }
  return Status::Ok();
}

}  // namespace kestrova
