#include "data/formats.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "data/cp932.h"

namespace kestrova {

namespace {

// Fixed notation never takes an exponent, so the buffer holds the 309 digits of the largest double
// and the 324 decimals of its smallest fraction.
template <typename T>
std::string PlainText(T value) {
  std::array<char, 400> buffer;
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  return std::string(buffer.data(), end);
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

std::string FormatShortestFloat(float value) { return PlainText(value); }

std::string FormatShortestDouble(double value) { return PlainText(value); }

std::string FormatFixed(double value, int decimals, bool plusSign) {
  std::array<char, 400> buffer;
  std::snprintf(buffer.data(), buffer.size(), plusSign ? "%+.*f" : "%.*f", decimals, value);
  return buffer.data();
}

std::string FormatDateSlashes(int32_t yyyymmdd) { return SlashedDigits(yyyymmdd, 8, 2); }

std::string FormatShortDate(int32_t yyyymmdd) { return SlashedDigits(yyyymmdd % 1000000, 6, 2); }

std::string FormatWhole(double value) {
  double rounded = std::round(value);
  if (!(std::fabs(rounded) < 1e18)) return PlainText(rounded);
  return std::to_string(static_cast<int64_t>(rounded));
}

std::string AlignRight(std::string_view text, std::size_t width) {
  std::size_t chars = CountChars(text);
  std::string out = chars < width ? std::string(width - chars, ' ') : std::string();
  return out.append(text);
}

}  // namespace kestrova
