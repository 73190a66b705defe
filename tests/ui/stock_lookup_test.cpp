/*
 * Checks the stock search behind the lookup box. Typed text is normalized to half-width lower case
 * without outer blanks. FindStocks reads a stock table and name files written into a temporary
 * directory and matches either an exact code or the start of a name.
 */
#include "ui/stock_lookup.h"

#include <gtest/gtest.h>

#include "data/data_writer.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

TEST(StockLookupTest, TypingIsComparedInHalfWidthLowerCaseWithoutBlanks) {
  struct Case {
    const char* typed;
    const char* normalized;
  };
  // Full-width digits and letters become half-width lower case, and outer blanks, full-width ones
  // too, are dropped; a full-width blank inside kanji text stays.
  const Case cases[] = {
      {"１３０１", "1301"}, {"　 ＪＴ ", "jt"}, {"Abc", "abc"}, {"日本　水産", "日本　水産"}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(NormalizedTyping(c.typed), c.normalized) << c.typed;
}

TEST(StockLookupTest, FindsTheCodeOrEveryNameThatStartsWithTheText) {
  testing::TempDir dir;
  // 12345 is in the table but has no name.
  ASSERT_TRUE(WriteStockTable(dir.path(), {1301, 1332, 2914, 1333, 12345}));
  ASSERT_TRUE(WriteNameFiles(dir.path(), {{1301, "極洋"}, {1332, "日本水産"}, {1333, "日本ハム"}, {2914, "ＪＴ"}}));
  struct Case {
    const char* typed;
    std::vector<int> codes;
  };
  // Digits select the one code with that number, if the table lists it. Other text matches names
  // that start with it, so 水産 finds nothing, while jt finds ＪＴ as names are compared normalized.
  // Empty text finds nothing.
  const Case cases[] = {
      {"1332", {1332}},       {" １３３３ ", {1333}}, {"9999", {}},  // not in the table
      {"日本", {1332, 1333}},                                        // in table order
      {"日本ハ", {1333}},     {"jt", {2914}},         {"水産", {}}, {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<StockChoice> found;
    ASSERT_TRUE(FindStocks(dir.path(), c.typed, found));
    std::vector<int> codes;
    for (const StockChoice& stock : found) codes.push_back(stock.code);
    EXPECT_EQ(codes, c.codes) << c.typed;
  }
  std::vector<StockChoice> found;
  ASSERT_TRUE(FindStocks(dir.path(), "1301", found));
  EXPECT_EQ(found.at(0).Text(), "1301 極洋");
  testing::TempDir empty;
  // Without a stock table the search fails, with a message that names the table file.
  Status missing = FindStocks(empty.path(), "1301", found);
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.message().find("KARAURI.TBL"), std::string::npos);
}

}  // namespace
}  // namespace kestrova
