/*
 * Tests two things: how answer text becomes a small integer, and how fund records are laid out and
 * written into a slot file. A record is three floats (code, date less 20000000, close) followed by
 * zero bytes, 40 bytes in all. The record for slot n starts at byte 40n−1, so slot 1 follows 39
 * zero bytes. The writer overwrites only its own range and never truncates the file. It stops
 * after slot 999, or at the first row it cannot read, and returns kStopped in that case.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "data/file_io.h"
#include "data/fund_file.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::TempDir;

// Halves go to even, so 7.5 gives 8 and 6.5 gives 6. Leading blanks are skipped and trailing text
// is ignored. Empty or non-numeric text gives 0, not nullopt. Values outside -32768..32767 give
// nullopt, and so does "1e9", because its exponent is read.
TEST(AnswerToInteger, TakesTheLeadingNumberAndRoundsHalvesToEven) {
  struct Case {
    const char* answer;
    std::optional<int> value;
  };
  const Case cases[] = {{"50", 50},
                        {"7.5", 8},
                        {"6.5", 6},
                        {"  12abc", 12},
                        {"", 0},
                        {"abc", 0},
                        {"-3", -3},
                        {"32767", 32767},
                        {"32768", std::nullopt},
                        {"-32768", -32768},
                        {"1e9", std::nullopt},
                        {"0.4", 0}};
  for (const Case& c : cases) EXPECT_EQ(AnswerToInteger(c.answer), c.value) << c.answer;
}

// The date field is stored as date − 20000000. For example, 19991230 gives -8770 and 20051230
// gives 51230.
TEST(EncodeFundRecord, HoldsCodeDateAndCloseThenZeros) {
  std::string record = EncodeFundRecord(1301, 19991230, 1234.5f);
  ASSERT_EQ(record.size(), 40u);
  float fields[3];
  std::memcpy(fields, record.data(), sizeof fields);
  EXPECT_EQ(fields[0], 1301.0f);
  EXPECT_EQ(fields[1], -8770.0f);
  EXPECT_EQ(fields[2], 1234.5f);
  EXPECT_EQ(record.substr(12), std::string(28, '\0'));
  std::memcpy(fields, EncodeFundRecord(1301, 20051230, 0).data() + 4, 4);
  EXPECT_EQ(fields[0], 51230.0f);
  // A search date near the 32-bit limit, as a hand-edited result file may give, does not overflow.
  std::memcpy(fields, EncodeFundRecord(1301, INT32_MIN, 0).data() + 4, 4);
  // The expectation subtracts in double, so the expected value is not wrapped to 32 bits.
  EXPECT_EQ(fields[0], static_cast<float>(-2147483648.0 - 20000000));
}

// Row i has code 1301+i and close 100+i, both as text.
std::vector<FundRow> Rows(int count) {
  std::vector<FundRow> rows;
  for (int i = 0; i < count; ++i) rows.push_back({std::to_string(1301 + i), std::to_string(100 + i)});
  return rows;
}

// Starting at slot 1, three records sit at bytes 39, 79 and 119, so the file is 39 + 3·40 = 159
// bytes long.
TEST(WriteFundRecords, PlacesRecordsAt40kMinus1) {
  TempDir dir;
  std::string path = dir.path() + FundFilePath(50);
  EXPECT_EQ(FundFilePath(50), "INPTMP50");
  EXPECT_EQ(WriteFundRecords(path, 1, 20051230, Rows(3)), FundWriteOutcome::kWritten);
  std::string bytes = *ReadWholeFile(path);
  ASSERT_EQ(bytes.size(), 159u);
  EXPECT_EQ(bytes.substr(0, 39), std::string(39, '\0'));
  EXPECT_EQ(bytes.substr(39, 40), EncodeFundRecord(1301, 20051230, 100));
  EXPECT_EQ(bytes.substr(79, 40), EncodeFundRecord(1302, 20051230, 101));
  EXPECT_EQ(bytes.substr(119, 40), EncodeFundRecord(1303, 20051230, 102));
}

// Slot 5 starts at 40·5−1 = 199 and slot 6 at 239. Both end inside the old 440 bytes, so the
// length and every other 'x' byte stay as they were.
TEST(WriteFundRecords, KeepsOtherRecordsAndNeverShortensTheFile) {
  TempDir dir;
  std::string path = dir.path() + "INPTMP7";
  std::string old(40 * 11, 'x');
  ASSERT_TRUE(WriteWholeFile(path, old));
  EXPECT_EQ(WriteFundRecords(path, 5, 20051230, Rows(2)), FundWriteOutcome::kWritten);
  std::string expected = old;
  expected.replace(199, 40, EncodeFundRecord(1301, 20051230, 100));
  expected.replace(239, 40, EncodeFundRecord(1302, 20051230, 101));
  EXPECT_EQ(ReadWholeFile(path), expected);
}

// Only slots 998 and 999 of the five rows are written, which ends the file at 40·999+39 bytes.
TEST(WriteFundRecords, StopsAfterSlot999) {
  TempDir dir;
  std::string path = dir.path() + "INPTMP1";
  EXPECT_EQ(WriteFundRecords(path, 998, 20051230, Rows(5)), FundWriteOutcome::kWritten);
  std::string bytes = *ReadWholeFile(path);
  ASSERT_EQ(bytes.size(), 40u * 999 + 39);
  EXPECT_EQ(bytes.substr(40 * 998 - 1, 40), EncodeFundRecord(1301, 20051230, 100));
  EXPECT_EQ(bytes.substr(40 * 999 - 1, 40), EncodeFundRecord(1302, 20051230, 101));
}

// No leading zero bytes are written when there are no records.
TEST(WriteFundRecords, EmptyListCreatesTheFileAndSucceeds) {
  TempDir dir;
  std::string path = dir.path() + "INPTMP2";
  EXPECT_EQ(WriteFundRecords(path, 1, 20051230, {}), FundWriteOutcome::kWritten);
  EXPECT_EQ(ReadWholeFile(path), "");
}

// An empty close stops the writer after the first record. A path in a directory that does not
// exist also yields kStopped.
TEST(WriteFundRecords, StopsSilentlyAtACellThatIsNotANumber) {
  TempDir dir;
  std::string path = dir.path() + "INPTMP3";
  std::vector<FundRow> rows = Rows(3);
  rows[1].close = "";
  EXPECT_EQ(WriteFundRecords(path, 1, 20051230, rows), FundWriteOutcome::kStopped);
  EXPECT_EQ(ReadWholeFile(path)->size(), 79u);  // the first record stays
  EXPECT_EQ(WriteFundRecords(dir.path() + "missing/INPTMP5", 1, 20051230, Rows(1)), FundWriteOutcome::kStopped);
}

// A row with an empty code and close writes nothing. A missing file is not created, and an
// existing one keeps its length.
TEST(WriteFundRecords, CreatesAMissingFileOnlyForARecordItCanTake) {
  TempDir dir;
  const std::string missing = dir.path() + "INPTMP4", existing = dir.path() + "INPTMP6";
  ASSERT_TRUE(WriteWholeFile(existing, ""));
  for (const std::string& path : {missing, existing}) {
    EXPECT_EQ(WriteFundRecords(path, 1, 20051230, {{"", ""}}), FundWriteOutcome::kStopped);
  }
  EXPECT_FALSE(ReadWholeFile(missing).has_value());
  EXPECT_EQ(ReadWholeFile(existing), "");
}

}  // namespace
}  // namespace kestrova
