#pragma once
// The number formats that screens, files and printouts show.

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova {

// The shortest plain decimal text that reads back to the same value (1234, 1234.5, 200000, 0.1),
// never in exponent form.
std::string FormatShortestFloat(float value);
std::string FormatShortestDouble(double value);
// `decimals` digits after the point, the value's exact binary fraction rounded to the nearest (ties
// to even, as printf's "%.2f" rounds); with `plusSign`, a value whose sign bit is clear gets a "+".
std::string FormatFixed(double value, int decimals, bool plusSign = false);
// "0000/00/00": 20051230 as 2005/12/30.
std::string FormatDateSlashes(int32_t yyyymmdd);
// "00/00/00" on the last six digits: 20051230 as 05/12/30.
std::string FormatShortDate(int32_t yyyymmdd);
// "#####0": rounded to a whole number, halves away from zero (12.5 as 13, -12.5 as -13).
std::string FormatWhole(double value);
// "@@@@"-style fields: right-aligned in `width` characters; a longer text is kept whole.
std::string AlignRight(std::string_view text, std::size_t width);

}  // namespace kestrova
