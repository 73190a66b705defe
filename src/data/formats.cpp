#include "data/formats.h"

#include <charconv>
#include <cmath>

#include "data/cp932.h"

namespace kestrova {

namespace {

template <typename T>
std::string ShortestText(T value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

// The digits of |value| padded with zeros to `digits`, with '/' before each of the last `groups`
// pairs of digits; a minus sign in front of a negative value.
std::string SlashedDigits(int64_t value, std::size_t digits, int groups) {
  std::string text = std::to_string(value < 0 ? -value : value);
  if (text.size() < digits) text.insert(0, digits - text.size(), '0');
  for (int g = 1; g <= groups; ++g) text.insert(text.size() - 3 * g + 1, 1, '/');
  return value < 0 ? "-" + text : text;
}

}  // namespace

std::string FormatShortestFloat(float value) { return ShortestText(value); }

std::string FormatShortestDouble(double value) { return ShortestText(value); }

std::string FormatDateSlashes(int32_t yyyymmdd) { return SlashedDigits(yyyymmdd, 8, 2); }

std::string FormatShortDate(int32_t yyyymmdd) { return SlashedDigits(yyyymmdd % 1000000, 6, 2); }

std::string FormatWhole(double value) {
  double rounded = std::round(value);
  if (!(std::fabs(rounded) < 1e18)) return ShortestText(rounded);
  return std::to_string(static_cast<int64_t>(rounded));
}

std::string AlignRight(std::string_view text, std::size_t width) {
  std::size_t chars = CountChars(text);
  std::string out = chars < width ? std::string(width - chars, ' ') : std::string();
  return out.append(text);
}

}  // namespace kestrova
