/*
 * Tests how a result list is registered into a numbered fund file. Register queues the scripted
 * answers to the two input boxes and runs RegisterFundList, and the tests then read the raw file
 * bytes back as three-float records. Each test runs in its own temporary current directory, since
 * the files are named relative to it (INPTMP plus the fund number).
 */
#include "ui/fund_hand_over.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/fund_file.h"
#include "scripted_dialogs.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::ScopedCurrentDir;
using testing::ScriptedDialogs;
using testing::TempDir;

// The default search date; in the written records it shows up as 51230, just as 19991230 shows up
// as -8770, the date less 20000000.
constexpr int32_t kSearchDate = 20051230;

// Only the code and the close price vary; the second and fourth fields carry them.
ResultRow Row(const std::string& code, const std::string& close) { return {"1", code, "極洋", close, "", "", "", ""}; }

// A missing file reads as an empty string, because the failed stream yields no characters.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Record {
  float code, date, close;
  bool operator==(const Record&) const = default;
};

// Copies the bytes instead of casting the pointer, so an odd offset such as 39 is read without a
// misaligned access; offset plus 12 must lie inside bytes.
Record RecordAt(const std::string& bytes, std::size_t offset) {
  Record r{};
  std::memcpy(&r.code, bytes.data() + offset, 4);
  std::memcpy(&r.date, bytes.data() + offset + 4, 4);
  std::memcpy(&r.close, bytes.data() + offset + 8, 4);
  return r;
}

class FundHandOverTest : public ::testing::Test {
 protected:
  // The answers are consumed in order, one for each input box the code opens.
  void Register(std::vector<std::string> answers, const std::vector<ResultRow>& rows, int32_t date = kSearchDate) {
    dialogs.inputAnswers.assign(answers.begin(), answers.end());
    RegisterFundList(dialogs, date, rows);
  }
  bool AnyFundFile() const {
    // Checks numbers 0 to 60, past the 1 to 50 range, so a write to a number that should have been
    // refused is caught too.
    for (int fund = 0; fund <= 60; ++fund) {
      if (std::filesystem::exists(FundFilePath(fund))) return true;
    }
    return false;
  }
  int Messages() const {
    int count = 0;
    // Input boxes are excluded, so only message boxes such as the closing report are counted.
    for (const testing::DialogCall& call : dialogs.calls) count += call.input ? 0 : 1;
    return count;
  }

  TempDir dir;
  // Declared after dir, whose path it needs when it is built.
  ScopedCurrentDir cwd{dir.path()};
  ScriptedDialogs dialogs;
  std::vector<ResultRow> threeRows = {Row("1301", "750"), Row("1333", "650.5"), Row("1332", "350")};
};

TEST_F(FundHandOverTest, AsksBothQuestionsAndWritesFromByteOffset39) {
  Register({"50", "1"}, threeRows);
  ASSERT_EQ(dialogs.calls.size(), 3u);
  EXPECT_EQ(dialogs.calls[0].text, "マイファンドへ登録します。ファンド番号を入力して下さい。(1-50)");
  EXPECT_EQ(dialogs.calls[0].title, "マイファンドへ登録");
  EXPECT_EQ(dialogs.calls[0].preset, "50");
  EXPECT_EQ(dialogs.calls[1].text, "マイファンド50番の何番目から登録しますか？(1-999)");
  EXPECT_EQ(dialogs.calls[1].title, "何番目からの書き込み");
  EXPECT_EQ(dialogs.calls[1].preset, "1");
  EXPECT_FALSE(dialogs.calls[2].input);
  EXPECT_EQ(dialogs.calls[2].text, "登録しました。");
  EXPECT_EQ(dialogs.calls[2].title, "マイファンドへ登録");
  EXPECT_EQ(dialogs.calls[2].buttons, MessageButtons::kOk);
  // Records are 40 bytes apart, starting at 39: 39 + 3 × 40 = 159. Each record holds 12 bytes of
  // floats followed by 28 zero bytes.
  std::string bytes = FileBytes("INPTMP50");
  ASSERT_EQ(bytes.size(), 159u);
  EXPECT_EQ(bytes.substr(0, 39), std::string(39, '\0'));
  EXPECT_EQ(RecordAt(bytes, 39), (Record{1301, 51230, 750}));
  EXPECT_EQ(RecordAt(bytes, 79), (Record{1333, 51230, 650.5f}));
  EXPECT_EQ(RecordAt(bytes, 119), (Record{1332, 51230, 350}));
  EXPECT_EQ(bytes.substr(79 + 12, 28), std::string(28, '\0'));
}

TEST_F(FundHandOverTest, FundNumberRoundsHalvesToEven) {
  // 7.5 gives 8 and 6.5 gives 6, so halves round to the even neighbour and not always up.
  Register({"7.5", "1"}, threeRows);
  EXPECT_EQ(dialogs.calls[1].text, "マイファンド8番の何番目から登録しますか？(1-999)");
  EXPECT_TRUE(std::filesystem::exists("INPTMP8"));
  Register({"6.5", "1"}, threeRows);
  EXPECT_TRUE(std::filesystem::exists("INPTMP6"));
  EXPECT_FALSE(std::filesystem::exists("INPTMP7"));
}

TEST_F(FundHandOverTest, AnswerOutsideTheRangeEndsSilentlyWithoutAFile) {
  struct Case {
    std::vector<std::string> answers;
    std::size_t boxes;
  };
  // The fund number must be 1 to 50 and the start slot 1 to 999. A refusal at the first box leaves
  // only one box asked.
  const Case cases[] = {
      {{""}, 1},                                                          // the first box cancelled
      {{"0"}, 1},      {{"51"}, 1},        {{"abc"}, 1}, {{"99999"}, 1},  // too large for a 16-bit integer
      {{"5", ""}, 2},                                                     // the second box cancelled
      {{"5", "0"}, 2}, {{"5", "1000"}, 2},
  };
  for (const Case& c : cases) {
    dialogs.calls.clear();
    Register(c.answers, threeRows);
    // The last answer names the failing case in the output.
    EXPECT_EQ(dialogs.calls.size(), c.boxes) << c.answers.back();
    EXPECT_EQ(Messages(), 0) << c.answers.back();
    EXPECT_FALSE(AnyFundFile()) << c.answers.back();
  }
}

TEST_F(FundHandOverTest, WritingStopsAfterSlot999AndStillReports) {
  std::vector<ResultRow> five = {Row("1", "10"), Row("2", "20"), Row("3", "30"), Row("4", "40"), Row("5", "50")};
  // Five rows from slot 998 fit only in slots 998 and 999, and the remaining three are dropped,
  // yet the report is still shown.
  Register({"3", "998"}, five);
  std::string bytes = FileBytes("INPTMP3");
  ASSERT_EQ(bytes.size(), FundRecordOffset(999) + kFundRecordSize);
  EXPECT_EQ(RecordAt(bytes, FundRecordOffset(998)), (Record{1, 51230, 10}));
  EXPECT_EQ(RecordAt(bytes, FundRecordOffset(999)), (Record{2, 51230, 20}));
  EXPECT_EQ(Messages(), 1);
}

TEST_F(FundHandOverTest, OlderRecordsOutsideTheSlotsWrittenStay) {
  std::vector<ResultRow> ten;
  for (int i = 1; i <= 10; ++i) ten.push_back(Row(std::to_string(i), "100"));
  Register({"1", "1"}, ten);
  // The second run overwrites slots 5 and 6 only; the file keeps its ten-record length.
  Register({"1", "5"}, {Row("9001", "1"), Row("9002", "2")}, 19991230);
  std::string bytes = FileBytes("INPTMP1");
  ASSERT_EQ(bytes.size(), FundRecordOffset(10) + kFundRecordSize);
  for (int slot : {1, 2, 3, 4, 7, 8, 9, 10}) {
    EXPECT_EQ(RecordAt(bytes, FundRecordOffset(slot)), (Record{static_cast<float>(slot), 51230, 100})) << slot;
  }
  EXPECT_EQ(RecordAt(bytes, FundRecordOffset(5)), (Record{9001, -8770, 1}));
  EXPECT_EQ(RecordAt(bytes, FundRecordOffset(6)), (Record{9002, -8770, 2}));
}

TEST_F(FundHandOverTest, EmptyListCreatesTheFileAndReportsButAnEmptiedRowStopsSilently) {
  Register({"2", "1"}, {});
  EXPECT_EQ(FileBytes("INPTMP2"), "");
  EXPECT_EQ(Messages(), 1);
  dialogs.calls.clear();
  // A row with an empty code stops before any record is written, and no report follows.
  Register({"4", "1"}, {ResultRow{"1", "", "", "", "", "", "", ""}});
  EXPECT_EQ(FileBytes("INPTMP4"), "");
  EXPECT_EQ(Messages(), 0);
}

}  // namespace
}  // namespace kestrova
