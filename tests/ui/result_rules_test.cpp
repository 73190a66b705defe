/*
 * Checks the rules behind the result grid: reading cells as numbers, sorting by a column,
 * alternating the sort direction, deleting a selection, the grid tooltips, and converting twips to
 * pixels.
 */
#include "ui/result_rules.h"

#include <gtest/gtest.h>

#include "ui/platform/twips.h"

namespace kestrova {
namespace {

// Fills only number, code, close and gain, in columns 0, 1, 3 and 5 of the eight.
ResultRow Row(const std::string& number, const std::string& code, const std::string& close, const std::string& gain) {
  return {number, code, "名前", close, "", gain, "", ""};
}

std::vector<std::string> Column(const std::vector<ResultRow>& rows, int col) {
  std::vector<std::string> cells;
  for (const ResultRow& row : rows) cells.push_back(row[col]);
  return cells;
}

std::vector<ResultRow> Numbered(int n) {
  std::vector<ResultRow> rows;
  for (int r = 1; r <= n; ++r) rows.push_back(Row(std::to_string(r), std::to_string(1300 + r), "", ""));
  return rows;
}

TEST(CellNumber, WholeTextMustReadAsANumber) {
  EXPECT_EQ(CellNumber("1234.5"), 1234.5);
  EXPECT_EQ(CellNumber("-35"), -35);
  // Surrounding spaces are allowed, but any other extra character, as in a date or "12abc", makes
  // the cell not a number.
  EXPECT_EQ(CellNumber(" 12 "), 12);
  EXPECT_FALSE(CellNumber("05/12/30"));
  EXPECT_FALSE(CellNumber("12abc"));
  EXPECT_FALSE(CellNumber(""));
  EXPECT_FALSE(CellNumber("極洋"));
}

TEST(SortResultRows, ComparesNumbersByValueAndKeepsColumnZero) {
  std::vector<ResultRow> rows = {Row("1", "1301", "750", "-1"), Row("2", "1333", "1200", "150"),
                                 Row("3", "1332", "350", "-35"), Row("4", "1334", "650", "0")};
  // Whole rows move with their column-0 numbers, so after sorting by close descending the numbers
  // read 2, 1, 4, 3.
  SortResultRows(rows, 3, false);
  EXPECT_EQ(Column(rows, 3), (std::vector<std::string>{"1200", "750", "650", "350"}));
  EXPECT_EQ(Column(rows, 0), (std::vector<std::string>{"2", "1", "4", "3"}));
  // Gains compare by value, so -35 comes before -1, which a text comparison would not give.
  SortResultRows(rows, 5, true);
  EXPECT_EQ(Column(rows, 5), (std::vector<std::string>{"-35", "-1", "0", "150"}));
  EXPECT_EQ(Column(rows, 1), (std::vector<std::string>{"1332", "1301", "1334", "1333"}));
}

TEST(SortResultRows, TextsAfterNumbersAndEqualCellsKeepTheirOrder) {
  std::vector<ResultRow> rows = {Row("1", "b", "", ""), Row("2", "10", "", ""), Row("3", "a", "", ""),
                                 Row("4", "9", "", ""), Row("5", "a", "", "")};
  // Numbers come before texts, and the two "a" rows keep their order, 3 before 5, so the sort is
  // stable.
  SortResultRows(rows, 1, true);
  EXPECT_EQ(Column(rows, 1), (std::vector<std::string>{"9", "10", "a", "a", "b"}));
  EXPECT_EQ(Column(rows, 0), (std::vector<std::string>{"4", "2", "3", "5", "1"}));
}

TEST(NextSortAscending, FirstClickDescendsThenEachClickReverses) {
  // The flag carries state between clicks: 0 gives descending and sets it to 1, and 1 gives
  // ascending and sets it back to 0.
  int16_t SortFLg = 0;
  EXPECT_FALSE(NextSortAscending(SortFLg));
  EXPECT_EQ(SortFLg, 1);
  EXPECT_TRUE(NextSortAscending(SortFLg));
  EXPECT_EQ(SortFLg, 0);
  EXPECT_FALSE(NextSortAscending(SortFLg));
}

TEST(DeleteResultRows, RemovesTheSelectionAndRenumbers) {
  struct Case {
    int rows, first, last;
    std::vector<std::string> codes;
    int selected;
  };
  // first and last are one-based rows in either order, and the return value is the row selected
  // afterwards; for example, deleting rows 3..5 of six leaves 1301, 1302 and 1306 and selects row
  // 3.
  const Case cases[] = {
      {6, 5, 3, {"1301", "1302", "1306"}, 3},  // selected upwards
      {6, 3, 5, {"1301", "1302", "1306"}, 3},  // selected downwards
      {6, 6, 6, {"1301", "1302", "1303", "1304", "1305"}, 5},
      {3, 1, 3, {""}, 1},  // every row: the last one is emptied, not removed
      {1, 1, 1, {""}, 1},
  };
  for (const Case& c : cases) {
    std::vector<ResultRow> rows = Numbered(c.rows);
    EXPECT_EQ(DeleteResultRows(rows, c.first, c.last), c.selected);
    EXPECT_EQ(Column(rows, 1), c.codes) << c.rows << " " << c.first << ".." << c.last;
    for (std::size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(rows[r][0], std::to_string(r + 1));
  }
}

TEST(DeleteResultRows, EmptiedRowKeepsOnlyItsNumber) {
  std::vector<ResultRow> rows = Numbered(1);
  DeleteResultRows(rows, 1, 1);
  EXPECT_EQ(rows[0], (ResultRow{"1", "", "", "", "", "", "", ""}));
}

TEST(DeleteResultRows, NothingToDeleteInAnEmptyList) {
  std::vector<ResultRow> rows;
  // With no rows, zero is returned and the list stays empty.
  EXPECT_EQ(DeleteResultRows(rows, 0, 0), 0);
  EXPECT_TRUE(rows.empty());
}

TEST(GridToolTip, HeaderHintOverRowZeroChartHintElsewhere) {
  EXPECT_EQ(GridToolTip(0, 5), "損益(円)で並び替えます。");
  EXPECT_EQ(GridToolTip(0, 0), "No.で並び替えます。");
  EXPECT_EQ(GridToolTip(3, 5), "ダブルクリックすると選択されている銘柄のチャートを表示します。");
  // Outside every cell, at (-1, -1), the tooltip is GridChartHint's text.
  EXPECT_EQ(GridToolTip(-1, -1), GridChartHint());
}

TEST(TwipsToPixels, FifteenTwipsAPixelAt96Dpi) {
  // At 96 dpi, 1440 twips are one inch, or 96 pixels, and 5055 * 96 / 1440 gives exactly 337
  // pixels.
  EXPECT_EQ(TwipsToPixels(1440, 96), 96);
  EXPECT_EQ(TwipsToPixels(720, 96), 48);
  EXPECT_EQ(TwipsToPixels(5055, 96), 337);
  EXPECT_EQ(TwipsToPixels(1440, 144), 144);
}

}  // namespace
}  // namespace kestrova
