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

// `text` without the characters of `blanks` at either end.
inline std::string_view TrimBlanks(std::string_view text, std::string_view blanks = kBlanks) {
  while (!text.empty() && blanks.find(text.front()) != std::string_view::npos) text.remove_prefix(1);
  while (!text.empty() && blanks.find(text.back()) != std::string_view::npos) text.remove_suffix(1);
  return text;
}

// Splits one line into fields; quoted fields are unquoted into `scratch`. Returns the field whose
// opening quote is not closed on the line (it then holds the rest of the line), or -1.
int SplitCsvLine(std::string_view line, std::vector<std::string_view>& fields, std::string& scratch);

// The fields of one line as SplitCsvLine gives them, each a string of its own.
std::vector<std::string> CsvFields(std::string_view line);

}  // namespace kestrova
