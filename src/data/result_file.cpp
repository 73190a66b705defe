#include "data/result_file.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/cp932.h"
#include "data/file_io.h"
#include "data/formats.h"
#include "data/text_items.h"

namespace kestrova {

namespace {

constexpr std::size_t kPrintZone = 14;

// A number as a print statement writes it: a blank in place of the sign when positive, then a blank.
std::string PrintedNumber(long value) {
  std::string text(value < 0 ? 0 : 1, ' ');
  text.append(std::to_string(value)).push_back(' ');
  return text;
}

// The next print zone after `text`.
void AdvanceToNextZone(std::string& text) { text.append((kPrintZone - text.size() % kPrintZone) % kPrintZone, ' '); }

// The file has no escape for a double quote inside a quoted name: one would end the name early and
// shift every later field. It is written as the full-width quote, which keeps the name's length.
std::string QuotableName(const std::string& name) {
  std::string text;
  for (char c : name) {
    if (c == '"') {
      text += "＂";
    } else {
      text += c;
    }
  }
  return text;
}

int ToInt(double value) {
  if (!(std::fabs(value) < std::numeric_limits<int>::max())) return 0;
  return static_cast<int>(std::nearbyint(value));
}

}  // namespace

std::string ResultFilePath(const std::string& dataDir) { return dataDir + "Kestrova.csv"; }

std::string FormatResultText(int32_t searchDate, const std::vector<ResultEntry>& entries) {
  std::string text = PrintedNumber(searchDate);
  text.reserve(kPrintZone + 16 + entries.size() * 64);
  AdvanceToNextZone(text);
  text += PrintedNumber(static_cast<long>(entries.size())) + "\r\n";
  for (const ResultEntry& e : entries) {
    text += std::to_string(e.number) + "," + std::to_string(e.code) + ",\"" + QuotableName(e.name) + "\"," +
            FormatShortestFloat(e.close) + "\r\n";
  }
  return text;
}

Status WriteResultFileAt(const std::string& path, int32_t searchDate, const std::vector<ResultEntry>& entries) {
  if (ReplaceFile(path, EncodeCp932(FormatResultText(searchDate, entries)))) return Status::Ok();
  return Status::Fail("結果ファイルを書き込めません: " + path);
}

Status WriteResultFile(const std::string& dataDir, int32_t searchDate, const std::vector<ResultEntry>& entries) {
  return WriteResultFileAt(ResultFilePath(dataDir), searchDate, entries);
}

ResultFileContent ReadResultFile(const std::string& dataDir) { return ReadResultFileAt(ResultFilePath(dataDir)); }

ResultFileContent ReadResultFileAt(const std::string& path) {
  ResultFileContent content;
  std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) return content;
  content.found = true;
  TextItemReader items(DecodeCp932(*bytes));
  content.searchDate = ToInt(items.NextNumber());
  content.count = ToInt(items.NextNumber());
  // Room for the rows the count announces, as far as the file can hold them (a row takes at least
  // ten bytes).
  content.entries.reserve(std::min(static_cast<std::size_t>(std::max(content.count, 0)), bytes->size() / 10));
  for (int row = 0; row < content.count && !items.AtEnd(); ++row) {
    ResultEntry entry;
    entry.number = ToInt(items.NextNumber());
    entry.code = ToInt(items.NextNumber());
    entry.name = items.NextText();
    entry.close = static_cast<float>(items.NextNumber());
    content.entries.push_back(std::move(entry));
  }
  return content;
}

}  // namespace kestrova
