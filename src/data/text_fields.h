#pragma once
// The fields of one comma-separated line and the blanks around a piece of text. A field may stand
// in double quotes (a doubled quote inside stands for one quote); blanks around an unquoted field
// are not part of it.

#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// Spaces and tabs: what surrounds a field without belonging to it.
inline constexpr std::string_view kBlanks = " \t";

// Whether `c` is one of `chars`; a loop the compiler unrolls into comparisons for a constant set,
// since the CSV reader asks this twice for every field.
constexpr bool IsOneOf(char c, std::string_view chars) {
  for (char one : chars) {
    if (c == one) return true;
  }
  return false;
}

// `text` without the characters of `blanks` at either end.
constexpr std::string_view TrimBlanks(std::string_view text, std::string_view blanks = kBlanks) {
  while (!text.empty() && IsOneOf(text.front(), blanks)) text.remove_prefix(1);
  while (!text.empty() && IsOneOf(text.back(), blanks)) text.remove_suffix(1);
  return text;
}

// Splits one line into fields; quoted fields are unquoted into `scratch`. Returns the field whose
// opening quote is not closed on the line (it then holds the rest of the line), or -1.
int SplitCsvLine(std::string_view line, std::vector<std::string_view>& fields, std::string& scratch);

// The fields of one line as SplitCsvLine gives them, each a string of its own.
std::vector<std::string> CsvFields(std::string_view line);

}  // namespace kestrova
