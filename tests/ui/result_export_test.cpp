/*
 * Checks how a result list is exported: a table with a header row and one row per result, dates
 * completed from two-digit years, CSV encoding, and the export file names.
 */
#include "ui/result_export.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using Row = std::vector<std::string>;

TEST(ResultExport, RowsCarryTheirContextUnpaddedNamesPercentAndFullYears) {
  std::vector<ResultRow> rows = {
      {"1", "1301", "極洋            ", "750", "749", "-1", "00/01/05", "0"},
      {"2", "1435", "1435            ", "200", "250", "50", "99/12/28", "3"},
      {"3", "1334", "未上場          ", "1200", "", "", "", ""},  // no later high
      {"1", "", "", "", "", "", "", ""},                          // emptied by a deletion
  };
  // The arguments are the search date, the level written into every row, and whether the list is
  // settled, which fills the last column.
  ExportTable table = ExportResultRows(19991220, 25, true, rows);
  ASSERT_EQ(table.size(), 5u);
  EXPECT_EQ(table[0], (Row{"検索日", "水準", "No.", "CODE", "－合格銘柄名－", "検索日終値", "その後の最高値",
                           "損益(円)", "損益率(%)", "最高値日付", "日柄", "確定"}));
  // Padding is stripped from names, and the gain rate is gain over close in percent with two
  // decimals: -1 / 750 gives -0.13.
  EXPECT_EQ(table[1],
            (Row{"1999/12/20", "25", "1", "1301", "極洋", "750", "749", "-1", "-0.13", "2000/01/05", "0", "はい"}));
  EXPECT_EQ(table[2],
            (Row{"1999/12/20", "25", "2", "1435", "1435", "200", "250", "50", "25.00", "1999/12/28", "3", "はい"}));
  // Without a later high, the gain, rate, date and day count stay empty, but the row still counts
  // as settled.
  EXPECT_EQ(table[3], (Row{"1999/12/20", "25", "3", "1334", "未上場", "1200", "", "", "", "", "", "はい"}));
  // An emptied row keeps only its search date, level and number; every other column is blank,
  // including the settled one.
  EXPECT_EQ(table[4], (Row{"1999/12/20", "25", "1", "", "", "", "", "", "", "", "", ""}));
  // A list with no rows still yields the header row.
  EXPECT_EQ(ExportResultRows(20051014, 20, true, {}).size(), 1u);
}

// A list whose later highs the data's end cuts short keeps every row and says so on each.
TEST(ResultExport, RowsOfAnUnsettledListSayNo) {
  ExportTable table =
      ExportResultRows(20051014, 20, false, {{"1", "1301", "極洋", "750", "760", "10", "05/12/30", "50"}});
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[1].back(), "いいえ");
  EXPECT_EQ(table[1][3], "1301");
}

TEST(ResultExport, FullYearDateTakesTheCenturyAfterTheSearchDate) {
  struct Case {
    const char* date;
    int32_t search;
    const char* full;
  };
  // The full year is the first year ending in those two digits that is not before the search year,
  // so with a 1999 search, 00 reads 2000 and 99 reads 1999; a one-digit year, month 13 or letters
  // give empty text.
  const Case cases[] = {
      {"05/10/17", 20051014, "2005/10/17"},
      {"00/01/05", 19991220, "2000/01/05"},
      {"99/12/28", 19991220, "1999/12/28"},
      {"", 20051014, ""},
      {"5/10/17", 20051014, ""},
      {"05/13/01", 20051014, ""},
      {"ab/cd/ef", 20051014, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FullYearDate(c.date, c.search), c.full) << c.date;
}

TEST(ResultExport, CsvIsUtf8WithAByteOrderMarkAndQuotesOnlyWhereNeeded) {
  ExportTable table = {{"a", "極洋"}, {"x,y", "say \"hi\""}, {"two\nlines", ""}};
  // Fields with a comma, quote or line break are quoted and their quotes doubled; rows end with
  // CRLF, while a line break inside a field stays as it is.
  EXPECT_EQ(CsvText(table),
            "\xEF\xBB\xBF"
            "a,極洋\r\n\"x,y\",\"say \"\"hi\"\"\"\r\n\"two\nlines\",\r\n");
  EXPECT_EQ(CsvText({}), "\xEF\xBB\xBF");
  EXPECT_EQ(ExportFileName(20051014, 20), "kestrova-20051014.csv");
  // Level 20 gives a name without a suffix, while level 30 is appended.
  EXPECT_EQ(ExportFileName(20051014, 30), "kestrova-20051014-30.csv");
}

TEST(ResultExport, StudyTableGetsTheLevelInItsFirstColumn) {
  EXPECT_EQ(StudyExportTable({{"局面", "合格"}, {"底値圏", "12"}}, 25),
            (ExportTable{{"水準", "局面", "合格"}, {"25", "底値圏", "12"}}));
  EXPECT_EQ(StudyExportFileName(20050301, 20051014, 20), "kestrova-study-20050301-20051014-20.csv");
}

}  // namespace
}  // namespace kestrova
