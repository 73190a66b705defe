/*
 * Tests the stock name files and the stock table. Each group file holds 1000 records of 20 bytes:
 * a 4-byte float code followed by a 16-byte name field. The code selects the group (code − 1) /
 * 1000 and the record (code − 1) % 1000, and the lookup succeeds only when the stored code
 * matches. Names come back padded to sixteen characters, even on failure. NameBook and
 * NameFileCheck must agree with single lookups and checks, and StockTableReader lists the codes of
 * the table file in order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "data/data_writer.h"
#include "data/file_io.h"
#include "data/stock_table.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::TempDir;

// The float's raw bytes are copied in host byte order, followed by the field text.
std::string NameRecord(float code, const std::string& field) {
  std::string record(4, '\0');
  std::memcpy(record.data(), &code, 4);
  return record + field;
}

TEST(LookupStockName, FindsTheRecordOfTheCodeInItsGroupFile) {
  TempDir dir;
  ASSERT_TRUE(WriteNameFiles(
      dir.path(), {{1301, "極洋"}, {2000, "二千商事"}, {2001, "二千一化学"}, {1000, "千番"}, {9999, "最後電機"}}));
  struct Case {
    float code;
    bool found;
    std::string name;
    std::size_t blanks;
  };
  // The blanks make up sixteen characters in all, so a two-character name gets 14. Code 0, a
  // fractional code and 10000 have no record and give only blanks.
  const Case cases[] = {{1301, true, "極洋", 14}, {2000, true, "二千商事", 12}, {2001, true, "二千一化学", 11},
                        {1000, true, "千番", 14}, {9999, true, "最後電機", 12}, {1302, false, "", 16},
                        {0, false, "", 16},       {1301.5f, false, "", 16},     {10000, false, "", 16}};
  for (const Case& c : cases) {
    std::string name;
    EXPECT_EQ(LookupStockName(dir.path(), c.code, name), c.found) << c.code;
    EXPECT_EQ(name, c.name + std::string(c.blanks, ' ')) << c.code;
  }
  // A group file is 1000 records × 20 bytes.
  EXPECT_EQ(ReadWholeFile(NameFilePath(dir.path(), 1))->size(), 20000u);
}

TEST(LookupStockName, ReadsTheRecordAtItsOffset) {
  TempDir dir;
  std::string file(20000, '\0');
  // 1301 maps to record index 300, offset 6000. Index 301 belongs to 1302, so a record there
  // carrying 1301 makes 1302's lookup fail.
  file.replace(300 * 20, 20, NameRecord(1301, std::string("\x93\xfa\x96\x7b\x90\xbb\x8d\xec") + "        "));
  file.replace(301 * 20, 20, NameRecord(1301, "                "));  // record 302 carries the wrong code
  ASSERT_TRUE(WriteWholeFile(NameFilePath(dir.path(), 1), file));
  std::string name;
  EXPECT_TRUE(LookupStockName(dir.path(), 1301, name));
  EXPECT_EQ(name, "日本製作            ");  // four double-byte characters and twelve blanks
  EXPECT_FALSE(LookupStockName(dir.path(), 1302, name));
}

TEST(LookupStockName, EmptyNameAndBadBytesStillGiveSixteenCharacters) {
  TempDir dir;
  std::string file(20000, '\0');
  file.replace(0, 20, NameRecord(1001, "                "));
  file.replace(20, 20,
               NameRecord(1002,
                          "AB\xff\x82"
                          "            "));
  ASSERT_TRUE(WriteWholeFile(NameFilePath(dir.path(), 1), file));
  std::string name;
  EXPECT_TRUE(LookupStockName(dir.path(), 1001, name));
  EXPECT_EQ(name, std::string(16, ' '));
  EXPECT_TRUE(LookupStockName(dir.path(), 1002, name));
  // Each of the two bad bytes becomes one substitute character, so the name still counts sixteen:
  // two letters, two substitutes, twelve blanks.
  EXPECT_EQ(name, "AB\xEF\xBF\xBD\xEF\xBF\xBD            ");
}

TEST(LookupStockName, MissingOrShortNameFileGivesFalse) {
  TempDir dir;
  std::string name;
  EXPECT_FALSE(LookupStockName(dir.path(), 1301, name));
  EXPECT_EQ(name, std::string(16, ' '));
  // The file stops 10 bytes into 1301's record, so the lookup fails instead of reading a part.
  ASSERT_TRUE(WriteWholeFile(NameFilePath(dir.path(), 1), std::string(300 * 20 + 10, '\0')));
  EXPECT_FALSE(LookupStockName(dir.path(), 1301, name));
}

// A book that reads each file whole gives what one lookup per code gives: found records, a record of
// another code, a record cut by the end of a short file, a missing file, codes without a record.
TEST(NameBook, GivesWhatEachLookupGives) {
  TempDir dir;
  ASSERT_TRUE(WriteNameFiles(dir.path(), {{1301, "極洋"}, {2000, "二千商事"}, {9999, "最後電機"}}));
  std::string group3(20000, '\0');
  group3.replace(0, 20,
                 NameRecord(3001,
                            "AB\xff\x82"
                            "            "));
  group3.replace(20, 20, NameRecord(3001, "                "));  // record 2 carries the wrong code
  // The group 3 file keeps 50 bytes. Record 1 is whole for 3001, record 2 carries the wrong code
  // for 3002, and record 3 for 3003 is cut.
  ASSERT_TRUE(WriteWholeFile(NameFilePath(dir.path(), 3), group3.substr(0, 2 * 20 + 10)));
  std::filesystem::remove(NameFilePath(dir.path(), 5));
  NameBook book;
  for (float code : {1301.0f, 2000.0f, 9999.0f, 1302.0f, 3001.0f, 3002.0f, 3003.0f, 5001.0f, 0.0f, 1301.5f, 10000.0f}) {
    std::string expected, name;
    bool found = LookupStockName(dir.path(), code, expected);
    // The book's result and name, blanks included, must match the single lookup for every code,
    // found or not.
    EXPECT_EQ(book.Lookup(dir.path(), code, name), found) << code;
    EXPECT_EQ(name, expected) << code;
  }
}

TEST(CheckNameFile, WantsEachNeededFileWithAllItsRecords) {
  TempDir dir;
  const std::string index1 = NameFilePath(dir.path(), 1), index2 = NameFilePath(dir.path(), 2);
  ASSERT_TRUE(WriteWholeFile(index1, std::string(1000 * 20 - 1, '\0')));
  std::filesystem::create_directory(index2);
  struct Case {
    int group;
    std::string message;
  };
  const Case cases[] = {{1, "銘柄名ファイルが途中で切れています: " + index1},
                        {2, "銘柄名ファイルを開けません: " + index2 + " (フォルダです)"},
                        {3, "銘柄名ファイルを開けません: " + NameFilePath(dir.path(), 3) + " (ありません)"}};
  // Group 1 is one byte short, group 2's path is a folder and group 3 has no file, and each gives
  // its own message with the path.
  for (const Case& c : cases) EXPECT_EQ(CheckNameFile(dir.path(), c.group).message(), c.message);
  ASSERT_TRUE(WriteWholeFile(index1, std::string(1000 * 20, '\0')));
  EXPECT_TRUE(CheckNameFile(dir.path(), 1));

  // Codes without a name record need no file; a group found sound is not looked at again.
  NameFileCheck check;
  // 0, 1301.5 and 10000 need no file. 1301 checks group 1, which is now complete, and the check
  // remembers that.
  for (float code : {0.0f, 1301.5f, 10000.0f, 1301.0f}) EXPECT_TRUE(check.ForCode(dir.path(), code)) << code;
  std::filesystem::remove(index1);
  // Group 1 passed earlier and is not read again, so 1999 still passes after its file is removed.
  // A fresh NameFileCheck has no such memory and fails.
  EXPECT_TRUE(check.ForCode(dir.path(), 1999));
  EXPECT_FALSE(check.ForCode(dir.path(), 2001));
  EXPECT_FALSE(NameFileCheck().ForCode(dir.path(), 1999));
}

TEST(StockTableReader, ReadsEveryCodeInTableOrder) {
  TempDir dir;
  // Codes are split by commas, blanks and line ends. "13x" reads as 13, its trailing letters
  // dropped.
  ASSERT_TRUE(WriteWholeFile(StockTablePath(dir.path()), "1001,1301 1332\r\n13x\r\n9999\r\n"));
  StockTableReader table;
  ASSERT_TRUE(table.Open(dir.path()));
  std::vector<float> codes;
  while (!table.AtEnd()) codes.push_back(table.NextCode());
  EXPECT_EQ(codes, (std::vector<float>{1001, 1301, 1332, 13, 9999}));
}

TEST(StockTableReader, MissingTableIsOneErrorNamingIt) {
  TempDir dir;
  StockTableReader table;
  Status status = table.Open(dir.path());
  EXPECT_FALSE(status);
  EXPECT_NE(status.message().find(dir.path() + "KARAURI.TBL"), std::string::npos);
  // A failed Open leaves the reader at its end, so a reading loop stops at once.
  EXPECT_TRUE(table.AtEnd());
}

}  // namespace
}  // namespace kestrova
