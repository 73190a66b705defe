/*
 * Builds the printed result list: a caption block and header, then one line per row.
 */
#include "ui/print_layout.h"

#include "data/cp932.h"
#include "data/formats.h"

namespace kestrova {

namespace {

constexpr std::size_t kNameChars = 7;

PrintLine HeaderLine() {
  return {{6, "No."},     {10, "CODE"}, {15, "銘柄"},     {32, "終値"},
          {38, "最高値"}, {48, "損益"}, {56, "最高値日"}, {66, "日柄"}};
}

PrintLine RowLine(const ResultRow& row) {
  // Each right-aligned field ends where its header ends: close starts at 30 and is 6 wide, ending
  // at 36, like 終値 at 32 with two full-width characters (32 + 4 = 36).
  return {{5, AlignRight(row[0], 4)},
          {10, row[1]},
          {15, FirstChars(row[2], kNameChars)},
          {30, AlignRight(row[3], 6)},
          {38, AlignRight(row[4], 6)},
          {46, AlignRight(row[5], 6)},
          {56, row[6]},
          {68, AlignRight(row[7], 2)}};
}

}  // namespace

std::vector<PrintLine> ResultPrintLines(const std::string& caption, const std::vector<ResultRow>& rows) {
  std::vector<PrintLine> lines = {{}, {}, {{0, std::string(10, ' ') + caption}}, {}, HeaderLine()};
  for (const ResultRow& row : rows) lines.push_back(RowLine(row));
  return lines;
}

}  // namespace kestrova
