/*
 * Checks ResultPrintLines: two empty lines, the title, an empty line and the header come first,
 * then one line per result row, with each field at a fixed column.
 */
#include "ui/print_layout.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

struct Field {
  int position;
  std::string text;
  bool operator==(const Field&) const = default;
};

// Reduces each printed field to its column and text so that a whole line can be compared in one
// EXPECT_EQ.
std::vector<Field> Fields(const PrintLine& line) {
  std::vector<Field> fields;
  for (const PrintField& f : line) fields.push_back({f.position, f.text});
  return fields;
}

TEST(PrintLayoutTest, TitleAndHeaderFollowTwoEmptyLinesAndRowsFollowInTheirOrder) {
  std::vector<ResultRow> rows = {
      {"12", "1301", "極洋極洋極洋極洋極洋極洋極洋極洋", "1234.5", "1300", "-1234", "05/12/30", "7"},
      {"3", "9984", "ソフトバンク            ", "123456", "1234567", "1111111", "05/11/02", "61"},
      {"1", "", "", "", "", "", "", ""},  // emptied by a deletion
  };
  std::vector<PrintLine> lines = ResultPrintLines("検索日：2005/12/30　合格銘柄数：12", rows);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_TRUE(lines[0].empty());
  EXPECT_TRUE(lines[1].empty());
  // The title is indented by ten spaces.
  EXPECT_EQ(Fields(lines[2]), (std::vector<Field>{{0, "          検索日：2005/12/30　合格銘柄数：12"}}));
  EXPECT_TRUE(lines[3].empty());
  using Line = std::vector<Field>;
  EXPECT_EQ(Fields(lines[4]), (Line{{6, "No."},
                                    {10, "CODE"},
                                    {15, "銘柄"},
                                    {32, "終値"},
                                    {38, "最高値"},
                                    {48, "損益"},
                                    {56, "最高値日"},
                                    {66, "日柄"}}));
  // Values are right-aligned, so number "12" becomes "  12" at column 5, one left of its header,
  // and the eight-character name is cut to seven characters.
  EXPECT_EQ(Fields(lines[5]), (Line{{5, "  12"},
                                    {10, "1301"},
                                    {15, "極洋極洋極洋極"},
                                    {30, "1234.5"},
                                    {38, "  1300"},
                                    {46, " -1234"},
                                    {56, "05/12/30"},
                                    {68, " 7"}}));
  // Longer values are printed whole and push into the next field.
  EXPECT_EQ(Fields(lines[6]), (Line{{5, "   3"},
                                    {10, "9984"},
                                    {15, "ソフトバンク "},
                                    {30, "123456"},
                                    {38, "1234567"},
                                    {46, "1111111"},
                                    {56, "05/11/02"},
                                    {68, "61"}}));
  // An emptied row keeps its number; the price and gain fields become six spaces and the day field
  // two spaces, while code, name and date stay empty.
  EXPECT_EQ(
      Fields(lines[7]),
      (Line{{5, "   1"}, {10, ""}, {15, ""}, {30, "      "}, {38, "      "}, {46, "      "}, {56, ""}, {68, "  "}}));
}

TEST(PrintLayoutTest, EmptyListPrintsTitleAndHeaderOnly) {
  std::vector<PrintLine> lines = ResultPrintLines("検索日：2005/12/30　合格銘柄数：0", {});
  ASSERT_EQ(lines.size(), 5u);
  // With no rows, only the five lines up to and including the header remain.
  EXPECT_EQ(lines[4].front().text, "No.");
}

}  // namespace
}  // namespace kestrova
