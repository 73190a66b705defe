#pragma once
// Sequential reading of the directory's text files item by item: items are separated by commas,
// blanks or line ends, and a text item may stand in double quotes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// The value of the longest leading decimal number of `text` after leading blanks ("12abc" is 12,
// " -3.5e2x" is -350); nullopt when nothing there reads as a number.
std::optional<double> ParseLeadingNumber(std::string_view text);

class TextItemReader {
 public:
  explicit TextItemReader(std::string text) : text_(std::move(text)) {}

  // True when only separators remain.
  bool AtEnd();
  // The next item as text: a quoted item runs to its closing quote, any other to the next comma or
  // line end (trailing blanks dropped). Empty at the end.
  std::string NextText();
  // The next item as a number: it runs to the next blank, comma or line end; an item that does not
  // read as a number gives 0.
  double NextNumber();
  // The next item read as NextNumber reads it, and whether the item is that number as a whole: "12abc"
  // gives 12 but is not a number item, nor is "x" (which gives 0).
  struct NumberItem {
    double value = 0;
    bool isNumber = false;
  };
  NumberItem NextNumberItem();

 private:
  // The next item that runs to a blank, comma or line end.
  std::string_view NextBareItem();
  void SkipLeadingSeparators();
  void SkipItemEnd();
  bool IsLineEnd(char c) const { return c == '\r' || c == '\n'; }
  bool IsBlank(char c) const { return c == ' ' || c == '\t'; }

  std::string text_;
  std::size_t pos_ = 0;
};

}  // namespace kestrova
