#include "data/text_fields.h"

namespace kestrova {

namespace {

// A quoted field from its opening quote; returns the position after its closing quote, or npos
// when the line ends before it.
std::size_t UnquoteField(std::string_view line, std::size_t pos, std::string& scratch) {
  for (++pos; pos < line.size(); ++pos) {
    if (line[pos] != '"') {
      scratch += line[pos];
    } else if (pos + 1 < line.size() && line[pos + 1] == '"') {
      scratch += '"';
      ++pos;
    } else {
      return pos + 1;
    }
  }
  return std::string_view::npos;
}

}  // namespace

int SplitCsvLine(std::string_view line, std::vector<std::string_view>& fields, std::string& scratch) {
  fields.clear();
  scratch.clear();
  scratch.reserve(line.size());  // views into it stay valid: it never grows beyond the line
  std::size_t pos = 0;
  while (true) {
    std::size_t start = pos;
    while (pos < line.size() && IsOneOf(line[pos], kBlanks)) ++pos;
    if (pos < line.size() && line[pos] == '"') {
      std::size_t from = scratch.size();
      pos = UnquoteField(line, pos, scratch);
      fields.push_back(std::string_view(scratch).substr(from));
      if (pos == std::string_view::npos) return static_cast<int>(fields.size()) - 1;
      pos = line.find(',', pos);
    } else {
      pos = line.find(',', start);
      fields.push_back(TrimBlanks(line.substr(start, pos == std::string_view::npos ? line.npos : pos - start)));
    }
    if (pos == std::string_view::npos) return -1;
    ++pos;
  }
}

std::vector<std::string> CsvFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::string scratch;
  SplitCsvLine(line, fields, scratch);
  return {fields.begin(), fields.end()};
}

}  // namespace kestrova
