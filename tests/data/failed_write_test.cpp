// Writes that fail part way, for real: a child process runs the command under a file-size limit.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cli/cli.h"
#include "data/file_io.h"
#include "data/fund_file.h"
#include "data/result_file.h"
#include "screening/market_fixture.h"
#include "support/limited_run.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::ChildRun;
using testing::FallThenRise;
using testing::kSlot20051230;
using testing::MarketFixture;
using testing::RunCliWithFileSizeLimit;
using testing::ScopedCurrentDir;

std::vector<std::string> DirectoryEntries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A market of one stock whose last search left a result file.
class PreviousResult : public ::testing::Test {
 protected:
  void SetUp() override {
    market.AddStock(1301, "極洋", FallThenRise(2000, 5, kSlot20051230, 10));
    market.WriteTable({1301});
    ASSERT_TRUE(WriteResultFile(market.dir(), 20050103, {{1, 9999, "前回の結果      ", 1234.5f}}));
    previous = *ReadWholeFile(ResultFilePath(market.dir()));
  }

  MarketFixture market;
  std::string previous;
};

TEST_F(PreviousResult, ResultFileCutShortKeepsThePreviousOneAndLeavesNoTemporaryFile) {
  const std::vector<std::string> entries = DirectoryEntries(market.dir());
  const std::vector<std::string> screen = {"screen", "--slot", "260", "--data-dir", market.dir()};

  // The new file holds a header of 19 bytes and one row: 30 bytes stops it inside the row.
  ChildRun cut = RunCliWithFileSizeLimit(30, screen);
  EXPECT_EQ(cut.code, kExitFailure);
  EXPECT_NE(cut.err.find("結果ファイルを書き込めません: " + ResultFilePath(market.dir())), std::string::npos)
      << cut.err;
  EXPECT_EQ(ReadWholeFile(ResultFilePath(market.dir())), previous);
  EXPECT_EQ(DirectoryEntries(market.dir()), entries);

  // The same search with room to write replaces the file: the limit alone made it fail.
  ChildRun roomy = RunCliWithFileSizeLimit(1 << 20, screen);
  EXPECT_EQ(roomy.code, kExitOk) << roomy.err;
  EXPECT_NE(ReadWholeFile(ResultFilePath(market.dir())), previous);
  EXPECT_EQ(DirectoryEntries(market.dir()), entries);
}

TEST_F(PreviousResult, TemporaryFileOfAKilledSearchIsRemovedByTheNextOne) {
  // Names that only resemble a temporary file of the result file stay.
  for (const char* name : {"Kestrova.csv.keep", "Kestrova.csv.Ab12Cd7", "KestrovaStudy.csv.Ab12Cd"}) {
    ASSERT_TRUE(WriteWholeFile(market.dir() + name, "other"));
  }
  const std::vector<std::string> entries = DirectoryEntries(market.dir());
  const std::vector<std::string> screen = {"screen", "--slot", "260", "--data-dir", market.dir()};

  ChildRun killed = RunCliWithFileSizeLimit(30, screen, true);
  EXPECT_EQ(killed.code, -1);
  EXPECT_EQ(ReadWholeFile(ResultFilePath(market.dir())), previous);
  std::vector<std::string> left = DirectoryEntries(market.dir());
  ASSERT_EQ(left.size(), entries.size() + 1);
  auto leftover = std::find_if(left.begin(), left.end(), [&](const std::string& name) {
    return std::find(entries.begin(), entries.end(), name) == entries.end();
  });
  EXPECT_EQ(leftover->size(), std::string("Kestrova.csv.XXXXXX").size()) << *leftover;

  std::ostringstream out, err;
  ASSERT_EQ(RunCli(screen, out, err), kExitOk) << err.str();
  EXPECT_NE(ReadWholeFile(ResultFilePath(market.dir())), previous);
  EXPECT_EQ(DirectoryEntries(market.dir()), entries);
}

// Two writers of one file at once: the clean-up of the second leaves the temporary file that the
// first is still filling, which then becomes the file.
TEST(FailedWrite, AWriterStillFillingItsTemporaryFileKeepsIt) {
  testing::TempDir dir;
  std::string path = dir.path() + "listed_issues.csv";
  StagedFile first(path);
  ASSERT_TRUE(first.Write("first"));
  ASSERT_TRUE(ReplaceFile(path, "second"));
  EXPECT_TRUE(std::filesystem::exists(first.temporaryPath()));
  ASSERT_TRUE(first.Commit(true));
  EXPECT_EQ(ReadWholeFile(path), "first");
  EXPECT_EQ(DirectoryEntries(dir.path()), std::vector<std::string>{"listed_issues.csv"});
}

TEST(FailedWrite, FundFileCutShortKeepsTheRecordsWrittenAndItsLength) {
  MarketFixture market;
  std::vector<ResultEntry> rows;
  for (int i = 1; i <= 4; ++i) rows.push_back({i, 1300 + i, "銘柄            ", 100.0f * i});
  ASSERT_TRUE(WriteResultFile(market.dir(), 20051230, rows));
  ScopedCurrentDir inDataDir(market.dir());
  // Slots 1 to 10 hold records of an earlier hand-over; the file is 440 bytes long.
  const std::string old(40 * 11, 'x');
  ASSERT_TRUE(WriteWholeFile(FundFilePath(7), old));

  // From slot 9: slots 9 and 10 lie below byte 439, slot 11 begins there and cannot be written.
  ChildRun cut = RunCliWithFileSizeLimit(439, {"fund", "7", "9", "--data-dir", market.dir()});
  EXPECT_EQ(cut.code, kExitFailure);
  EXPECT_NE(cut.err.find("INPTMP7"), std::string::npos) << cut.err;
  std::string expected = old;
  expected.replace(FundRecordOffset(9), kFundRecordSize, EncodeFundRecord(1301, 20051230, 100));
  expected.replace(FundRecordOffset(10), kFundRecordSize, EncodeFundRecord(1302, 20051230, 200));
  EXPECT_EQ(ReadWholeFile(FundFilePath(7)), expected);

  // A missing fund file that could take no record is not left behind empty.
  ChildRun none = RunCliWithFileSizeLimit(30, {"fund", "8", "1", "--data-dir", market.dir()});
  EXPECT_EQ(none.code, kExitFailure);
  EXPECT_FALSE(ReadWholeFile(FundFilePath(8)).has_value());
}

}  // namespace
}  // namespace kestrova
