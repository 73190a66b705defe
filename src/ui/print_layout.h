#pragma once
// The printed result list as lines of fields, each field a text starting at a position counted in the
// width of the digit "1" of the printer font (a half-width character is one unit wide, a full-width
// one two units).

#include <string>
#include <vector>

#include "screening/result_list.h"

namespace kestrova {

struct PrintField {
  int position = 0;
  std::string text;
};
using PrintLine = std::vector<PrintField>;

// Two empty lines, the caption after ten blanks, an empty line, the header line, then one line per
// row in the order given: the number right-aligned in 4, the code, the first 7 characters of the
// name, close, high and gain right-aligned in 6, the date, and the bar count right-aligned in 2.
std::vector<PrintLine> ResultPrintLines(const std::string& caption, const std::vector<ResultRow>& rows);

}  // namespace kestrova
