/*
 * Splits a text into items for reading one after another, and turns items into numbers.
 * TextItemReader keeps one position into its own copy of the text. Each Next call skips blanks and
 * line ends, takes one item, then consumes the blanks after it and either one comma or any line
 * ends. Two commas in a row therefore give an empty item. Numbers are read through
 * ParseLeadingNumber, which reads only the span that LeadingNumberLength measures.
 */
#include "data/text_items.h"

#include <charconv>
#include <limits>

namespace kestrova {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the leading "[sign]digits[.digits][e[sign]digits]" of s; 0 when it holds no digit.
std::size_t LeadingNumberLength(std::string_view s) {
  // For "-3.5e2x", the sign, "3", "." and "5" bring i to 4 with two digits, and the exponent takes
  // "e2", so the result is 6. An 'e' with no digit after it is not taken, so "1e" gives 1, while
  // "." and "+" give 0.
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t e = i + 1;
    if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
    if (e < s.size() && IsDigit(s[e])) {
      while (e < s.size() && IsDigit(s[e])) ++e;
      i = e;
    }
  }
  return i;
}

bool HasNegativeExponent(std::string_view number) {
  std::size_t e = number.find_first_of("eE");
  return e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
}

}  // namespace

std::optional<double> ParseLeadingNumber(std::string_view text) {
  std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return std::nullopt;
  std::string_view s = text.substr(start);
  std::size_t len = LeadingNumberLength(s);
  if (len == 0) return std::nullopt;
  bool negative = s[0] == '-';
  // std::from_chars takes no leading '+', so the sign is cut off here and a '-' is applied again
  // by negating the result.
  std::string_view body = (s[0] == '+' || s[0] == '-') ? s.substr(1, len - 1) : s.substr(0, len);
  double value = 0;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  // A value beyond the range of double gives 0 when its exponent is negative ("1e-400") and
  // infinity otherwise ("1e400"), before the sign is applied.
  if (ec == std::errc::result_out_of_range) {
    value = HasNegativeExponent(body) ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

bool TextItemReader::AtEnd() {
  SkipLeadingSeparators();
  return pos_ >= text_.size();
}

void TextItemReader::SkipLeadingSeparators() {
  while (pos_ < text_.size() && (IsBlank(text_[pos_]) || IsLineEnd(text_[pos_]))) ++pos_;
}

void TextItemReader::SkipItemEnd() {
  while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
  if (pos_ < text_.size() && text_[pos_] == ',') {
    ++pos_;
    return;
  }
  while (pos_ < text_.size() && IsLineEnd(text_[pos_])) ++pos_;
}

std::string TextItemReader::NextText() {
  SkipLeadingSeparators();
  std::string item;
  // A quote with no closing quote takes the rest of the text; blanks inside the quotes are kept.
  if (pos_ < text_.size() && text_[pos_] == '"') {
    std::size_t close = text_.find('"', pos_ + 1);
    std::size_t end = close == std::string::npos ? text_.size() : close;
    item = text_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = close == std::string::npos ? text_.size() : close + 1;
  } else {
    std::size_t end = text_.find_first_of(",\r\n", pos_);
    if (end == std::string::npos) end = text_.size();
    item = text_.substr(pos_, end - pos_);
    pos_ = end;
    std::size_t last = item.find_last_not_of(" \t");
    // An item made only of blanks becomes empty.
    item.erase(last == std::string::npos ? 0 : last + 1);
  }
  SkipItemEnd();
  return item;
}

std::string_view TextItemReader::NextBareItem() {
  SkipLeadingSeparators();
  std::size_t end = text_.find_first_of(" \t,\r\n", pos_);
  if (end == std::string::npos) end = text_.size();
  // The view points into text_, so it is valid only while the reader lives. At the end of the text
  // it is empty, which NextNumber reads as 0.
  std::string_view item(text_.data() + pos_, end - pos_);
  pos_ = end;
  SkipItemEnd();
  return item;
}

double TextItemReader::NextNumber() { return ParseLeadingNumber(NextBareItem()).value_or(0.0); }

TextItemReader::NumberItem TextItemReader::NextNumberItem() {
  std::string_view item = NextBareItem();
  std::optional<double> value = ParseLeadingNumber(item);
  return {value.value_or(0.0), value.has_value() && LeadingNumberLength(item) == item.size()};
}

}  // namespace kestrova
