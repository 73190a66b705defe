// Bad input stops the import with one line naming the file, line and column, and leaves the data
// directory exactly as it was; so does a write that fails part way, or a kill in the middle of one. Files the import
// does not write survive every import.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <tuple>

#include "cli/cli.h"
#include "importing/quote_fixture.h"
#include "support/limited_run.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::QuoteForm;
using testing::TempDir;

// Fixture for every test below: each test starts from a data directory built by one import of five
// weekdays for codes 1301 and 7203, plus a result file the import did not write, and checks what
// later imports do to that directory and to the temporary folder around it.
class ImportErrors : public ::testing::Test {
 protected:
  // Runs before each test, so every test gets a fresh temporary folder and the same starting
  // directory.
  void SetUp() override {
    // Weekdays from 20240104 give 0104, 0105, 0108, 0109 and 0110, so the last imported day is
    // 20240110 and NextDayUpdate's 20240111 is the next weekday.
    dates_ = testing::Weekdays(20240104, 5);
    testing::WriteText(temp_.path() + "good.csv",
                       testing::QuotesCsv(testing::SampleMarket({1301, 7203}, dates_), QuoteForm::kVersion2));
    // ASSERT in SetUp stops the test, because every check below assumes this directory exists.
    ASSERT_EQ(testing::Import(dir(), {temp_.path() + "good.csv"}).code, 0);
    // Written after the import, so the directory holds a file the import itself never produced;
    // later tests check that it survives replacement unchanged.
    testing::WriteText(dir() + "Kestrova.csv", "20240110,0\r\n");  // the last search's result file
  }

  // Keeps the trailing slash so paths can be joined by plain concatenation, as in dir() +
  // "Kestrova.csv".
  std::string dir() const { return temp_.path() + "data/"; }
  // The command line of an import of the next day, whose quotes it writes to next.csv.
  std::vector<std::string> NextDayUpdate() const {
    // The file is rewritten on every call, so callers may use this only for its side effect of
    // creating next.csv, as NothingImported... does.
    testing::WriteText(temp_.path() + "next.csv",
                       testing::QuotesCsv(testing::SampleMarket({1301, 7203}, {20240111}), QuoteForm::kVersion2));
    return {"import", dir(), "--quotes", temp_.path() + "next.csv"};
  }
  // Lists entries directly beside DIR whose names start with ".data.import-", the prefix of the
  // working copies an import leaves next to data/; an empty result shows nothing was left behind.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temp_.path())) {
      std::string name = entry.path().filename().string();
      // rfind with position 0 only matches at the start, so this is a starts-with test.
      if (name.rfind(".data.import-", 0) == 0) names.push_back(name);
    }
    return names;
  }

  TempDir temp_;
  std::vector<int32_t> dates_;
};

// Every bad file is imported together with good.csv, so a single bad file must stop an import that
// would otherwise succeed, and the directory must still match the snapshot taken before the loop.
TEST_F(ImportErrors, BadInputNamesFileLineAndColumnAndChangesNothing) {
  struct BadCase {
    const char* name;
    std::string text;
    std::vector<std::string> expected;  // parts of the error line after the file name
  };
  const std::string header = "Date,Code,O,H,L,C,Vo,AdjFactor\r\n";
  const std::vector<BadCase> cases = {
      {"field count", header + "2024-01-11,13010,1,2,1,2,100\r\n", {" 2 行目: 列の数が見出しの 8 列と違います"}},
      {"not a number",
       header + "2024-01-11,13010,1,2,1,2,100,1\r\n2024-01-11,72030,1,2,1,12x,100,1\r\n",
       {" 3 行目 C 列: 数値ではありません: '12x'"}},
      {"negative price", header + "2024-01-11,13010,1,2,-1,2,100,1\r\n", {" 2 行目 L 列: 負の値です"}},
      {"negative volume", header + "2024-01-11,13010,1,2,1,2,-100,1\r\n", {" 2 行目 Vo 列: 負の値です"}},
      {"high below low", header + "2024-01-11,13010,3,1,2,2,100,1\r\n", {" 2 行目 H 列: 高値が安値より低いです"}},
      {"low of 0",
       header + "2024-01-11,13010,1,2,0,2,100,1\r\n",
       {" 2 行目 L 列: 0 ですが、ほかに値のある列があります (O, H, C, Vo): '0'"}},
      {"open and close of 0",
       header + "2024-01-11,13010,0,2,1,0,,1\r\n",
       {" 2 行目 O 列: 0 ですが、ほかに値のある列があります (H, L): '0'"}},
      {"prices of 0 beside a volume",
       header + "2024-01-11,13010,0,0,0,0,100,1\r\n",
       {" 2 行目 O 列: 0 ですが、ほかに値のある列があります (Vo): '0'"}},
      {"missing open outside the range",
       header + "2024-01-11,13010,,2,1,3,100,1\r\n",
       {" 2 行目 C 列: 安値から高値の間にありません"}},
      {"close above high",
       header + "2024-01-11,13010,1,2,1,3,100,1\r\n",
       {" 2 行目 C 列: 安値から高値の間にありません: '3'"}},
      {"open below low",
       header + "2024-01-11,13010,0.5,2,1,2,100,1\r\n",
       {" 2 行目 O 列: 安値から高値の間にありません"}},
      {"twelve digits", header + "2024-01-11,13010,1,123456789012,1,2,100,1\r\n", {" 2 行目 H 列: 値が大きすぎます"}},
      {"just above a billion",
       header + "2024-01-11,13010,1,1000000001,1,2,100,1\r\n",
       {" 2 行目 H 列: 値が大きすぎます: '1000000001'"}},
      {"unclosed quote",
       header + "2024-01-11,13010,1,2,1,2,100,\"1\r\n",
       {" 2 行目 AdjFactor 列: 引用符が閉じていません"}},
      {"saturday",
       header + "2024-01-13,13010,1,2,1,2,100,1\r\n",
       {" 2 行目 Date 列: 土曜日の日付です (土曜日の立会いは 1989/01/28 まで): '2024-01-13'"}},
      {"first saturday without a session",
       header + "1989-02-04,13010,1,2,1,2,100,1\r\n",
       {" 2 行目 Date 列: 土曜日の日付です (土曜日の立会いは 1989/01/28 まで): '1989-02-04'"}},
      {"sunday", header + "1988-01-10,13010,1,2,1,2,100,1\r\n", {" 2 行目 Date 列: 日曜日の日付です: '1988-01-10'"}},
      {"after today",
       header + "2069-01-11,13010,1,2,1,2,100,1\r\n",
       {" 2 行目 Date 列: 今日より後の日付です: '2069-01-11'"}},
      {"some prices empty", header + "2024-01-11,13010,1,,1,1,100,1\r\n", {" 2 行目 H 列: 数値ではありません"}},
      {"duplicate",
       header + "2024-01-11,13010,1,2,1,2,100,1\r\n2024-01-11,1301,1,2,1,2,100,1\r\n",
       {" 3 行目 Date 列: 同じ銘柄と日付の行が ", " 2 行目 にもあります"}},
      {"bad date", header + "2024-02-30,13010,1,2,1,2,100,1\r\n", {" 2 行目 Date 列: 日付ではありません"}},
      {"bad date after good ones",
       header + "2024-01-11,13010,1,2,1,2,100,1\r\n2024-01-11,72030,1,2,1,2,100,1\r\n"
                "2024-01-1,72030,1,2,1,2,100,1\r\n",
       {" 4 行目 Date 列: 日付ではありません: '2024-01-1'"}},
      {"bad code", header + "2024-01-11,130,1,2,1,2,100,1\r\n", {" 2 行目 Code 列: 銘柄コードではありません"}},
      {"bad factor", header + "2024-01-11,13010,1,2,1,2,100,0\r\n", {" 2 行目 AdjFactor 列: 調整係数が範囲外です"}},
      {"factor not a number",
       header + "2024-01-11,13010,1,2,1,2,100,nan\r\n",
       {" 2 行目 AdjFactor 列: 数値ではありません"}},
      {"missing column", "Date,Code,O,H,L,Vo\r\n", {" 1 行目: 見出しに列がありません: C"}},
      {"empty file", "", {": 見出し行がありません"}},
      {"a column twice", "Date,Code,O,H,L,C,C,Vo\r\n", {" 1 行目: 見出しに同じ列名が 2 回あります: 'C'"}},
      {"unknown layout",
       "date,code,open,high,low,close\n2024-01-11,13010,1,2,1,2\n",
       {" 1 行目: 見出しの列が分かりません: 'date,code,open,high,low,close' (使える見出し: Date,Code,O,H,L,C,Vo"}},
      {"second header of an unknown layout",
       header + "2024-01-11,13010,1,2,1,2,100,1\r\nDate,Code,Cl\r\n",
       {" 3 行目: 見出しの列が分かりません: 'Date,Code,Cl'"}},
      {"semicolons", "Date;Code;O;H;L;C\n", {" 1 行目: 区切り文字がコンマではありません: ';'"}},
      {"tabs", "Date\tCode\tO\tH\tL\tC\n", {" 1 行目: 区切り文字がコンマではありません: タブ"}},
      {"UTF-16",
       std::string("\xFF\xFE"
                   "D\0a\0t\0e\0",
                   10),
       {": UTF-16 のファイルは読めません"}},
      {"gzip", std::string("\x1F\x8B\x08\0\0\0\0\0", 8), {": 圧縮ファイルは読めません"}},
      {"binary",
       std::string("\x7F"
                   "ELF\x02\x01\x01\0\0\0",
                   10),
       {": CSV のテキストではありません"}},
      {"CR line ends",
       "Date,Code,O,H,L,C,Vo,AdjFactor\r2024-01-11,13010,1,2,1,2,100,1\r",
       {" 1 行目: 行の終わりが CR だけです"}},
      {"a line over 64 KB", header + std::string(70000, '7') + "\r\n", {" 2 行目: 行が 64 KB を超えています"}},
      {"a long value",
       header + "2024-01-11,13010,1,2,1," + std::string(5000, '9') + "x,100,1\r\n",
       {" 2 行目 C 列: 数値ではありません: '" + std::string(40, '9') + "…'"}},
  };
  // Taken once, after SetUp; every refused case below is compared against it.
  const std::map<std::string, std::string> before = testing::Snapshot(dir());
  for (const BadCase& bad : cases) {
    SCOPED_TRACE(bad.name);
    // The same path is overwritten for each case, so each case's message names the same file.
    const std::string file = temp_.path() + "bad.csv";
    testing::WriteText(file, bad.text);
    testing::CliRun run = testing::Import(dir(), {temp_.path() + "good.csv", file});
    EXPECT_EQ(run.code, kExitFailure);
    // rfind at position 0 checks that the line begins with the program prefix followed directly by
    // the bad file's path.
    EXPECT_EQ(run.err.rfind("kestrova-cli import: " + file, 0), 0u) << run.err;
    // Exactly one newline: the whole report is one line, even for the 70000-byte line and the
    // 5000-digit value.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // The 400-byte cap is what forces long values to be shortened in the message.
    EXPECT_LT(run.err.size(), 400u);
    for (const std::string& part : bad.expected) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
    EXPECT_EQ(testing::Snapshot(dir()), before);
  }
  // A quote file that does not exist is reported with the reason in parentheses.
  testing::CliRun missing = testing::Import(dir(), {temp_.path() + "missing.csv"});
  EXPECT_EQ(missing.code, kExitFailure);
  EXPECT_NE(missing.err.find(temp_.path() + "missing.csv: ファイルを開けません (ありません)"), std::string::npos)
      << missing.err;
  testing::WriteText(temp_.path() + "names.csv", "Code,CoName\n13010,極洋\nABC,名前\n");
  testing::CliRun names = testing::Import(dir(), {temp_.path() + "good.csv"}, {"--names", temp_.path() + "names.csv"});
  EXPECT_NE(names.err.find(temp_.path() + "names.csv 3 行目 Code 列"), std::string::npos) << names.err;
  EXPECT_EQ(testing::Snapshot(dir()), before);
  // None of the refused imports above may leave a working copy beside DIR.
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// A cron job tells an import that changed nothing by its exit status; a re-import of days present
// replaces them and succeeds.
TEST_F(ImportErrors, NothingImportedAndIndexDaysWithoutQuotesAreFailures) {
  // Called only to write next.csv; the returned command line is not used.
  NextDayUpdate();
  const std::string index = temp_.path() + "index.csv";
  // An existing folder with no files in it, used as a quote input, must be refused just like a
  // file that has only a header.
  std::filesystem::create_directories(temp_.path() + "empty");
  // The last two cases pair good quotes for 20240111 with an index that either adds 20240112, a
  // day without quotes, or lacks 20240111, the new day in the quotes.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      // quote file, index file (empty: none), message
      {"header.csv", "", "取り込む株価がありません: 株価ファイルにデータの行がありません"},
      {"empty", "", "取り込む株価がありません: 株価ファイルにデータの行がありません"},
      {"next.csv", "Date,O,H,L,C\n2024-01-11,1,2,1,2\n2024-01-12,1,2,1,2\n",
       index + " 3 行目 Date 列: この日の株価がありません: 2024/01/12"},
      {"next.csv", "Date,O,H,L,C\n2024-01-10,1,2,1,2\n", index + ": 株価にある新しい日 2024/01/11 の行がありません"},
  };
  // A header with no rows: the file reads cleanly but holds nothing to import.
  testing::WriteText(temp_.path() + "header.csv", "Date,Code,O,H,L,C,Vo,AdjFactor\r\n");
  const std::map<std::string, std::string> before = testing::Snapshot(dir());
  for (const auto& [quotes, indexText, message] : cases) {
    SCOPED_TRACE(quotes + " " + indexText);
    std::vector<std::string> extra;
    // One index path is shared; it is rewritten and passed with --index only in the cases that
    // give it text.
    if (!indexText.empty()) {
      testing::WriteText(index, indexText);
      extra = {"--index", index};
    }
    testing::CliRun run = testing::Import(dir(), {temp_.path() + quotes}, extra);
    EXPECT_EQ(run.code, kExitFailure);
    // The exact stderr is compared, so the message must be the whole single line.
    EXPECT_EQ(run.err, "kestrova-cli import: " + message + "\n");
    EXPECT_EQ(testing::Snapshot(dir()), before);
  }
  // good.csv's days are already in the directory, yet replacing them counts as an import and exits
  // with kExitOk.
  testing::CliRun again = testing::Import(dir(), {temp_.path() + "good.csv"});
  EXPECT_EQ(again.code, kExitOk) << again.err;
}

// Files joined with `cat` whose headers name the columns in other orders read as the files do apart.
TEST_F(ImportErrors, AHeaderMetAgainMapsTheColumnsAnew) {
  // Two weekdays, 20240111 and 20240112, one for each file.
  const std::vector<testing::QuoteRow> rows = testing::SampleMarket({1301, 7203}, testing::Weekdays(20240111, 2));
  const std::string first = testing::QuotesCsv(testing::RowsBetween(rows, 20240111, 20240111), QuoteForm::kVersion2);
  // The second file uses the older column layout, so the joined file switches layout at its second
  // header.
  const std::string second = testing::QuotesCsv(testing::RowsBetween(rows, 20240112, 20240112), QuoteForm::kVersion1);
  testing::WriteText(temp_.path() + "first.csv", first);
  testing::WriteText(temp_.path() + "second.csv", second);
  // Concatenating the two files puts the version-1 header in the middle of one input, as `cat`
  // would.
  testing::WriteText(temp_.path() + "joined.csv", first + second);
  const std::string apart = temp_.path() + "apart/";
  // The same rows imported as separate files into apart/ are the reference result.
  ASSERT_EQ(
      testing::Import(apart, {temp_.path() + "good.csv", temp_.path() + "first.csv", temp_.path() + "second.csv"}).code,
      kExitOk);
  testing::CliRun joined = testing::Import(dir(), {temp_.path() + "good.csv", temp_.path() + "joined.csv"});
  ASSERT_EQ(joined.code, kExitOk) << joined.err;
  // No code may be excluded, which would happen if rows after the second header were read with the
  // first header's columns.
  EXPECT_NE(joined.out.find("除外したコード 0"), std::string::npos) << joined.out;
  std::vector<std::string> different = testing::DifferentFiles(dir(), apart);
  // Kestrova.csv is the only difference because SetUp wrote it only into dir(), not into apart/.
  EXPECT_EQ(different, std::vector<std::string>{"Kestrova.csv"});
}

// Inputs named twice or hidden, names in one encoding, and the index's own words.
TEST_F(ImportErrors, InputsAreReadOnceAndNamesInTheirFilesEncoding) {
  const std::string good = temp_.path() + "good.csv";
  const std::string folder = temp_.path() + "quotes/";
  // A folder given as input is read for its files; the hidden .q.csv beside q.csv is not quotes
  // and must be skipped for the import to succeed.
  testing::WriteText(folder + "q.csv",
                     testing::QuotesCsv(testing::SampleMarket({1301}, {20240111}), QuoteForm::kVersion2));
  testing::WriteText(folder + ".q.csv", "not quotes at all");
  EXPECT_EQ(testing::Import(temp_.path() + "hidden", {folder}).code, kExitOk);

  const std::string names = temp_.path() + "n.csv", index = temp_.path() + "i.csv";
  const std::string utf8 = "Code,CoName\n13010,極洋\n72030,トヨタ自動車\n";
  // Names given as raw bytes, so the file is not UTF-8.
  const std::string cp932 = "Code,CoName\n13010,\x8B\xC9\x97\x6D\n";
  struct Case {
    std::vector<std::string> options;
    std::string text;  // of the last option's file, when given
    std::string message;
  };
  // The first case names good.csv again through "./", a different spelling of the same file. The
  // next two start a file in one encoding and add a line in the other; the error names the
  // encoding set by the earlier lines. The fourth has bytes that fit neither encoding. The last
  // repeats a date in the index file.
  const std::vector<Case> cases = {
      {{"--quotes", temp_.path() + "./good.csv"}, "", temp_.path() + "./good.csv: 同じファイルが 2 回指定されています"},
      {{"--names", names},
       utf8 + "72030,\x83\x67\x83\x88\x83\x5E\n",
       names + " 4 行目 CoName 列: UTF-8 ではありません (このファイルの名前は UTF-8 です): '\x83g\x83\x88\x83^'"},
      {{"--names", names},
       cp932 + "72030,\xE3\x83\x88\n",
       names + " 3 行目 CoName 列: CP932 ではありません (このファイルの名前は CP932 です): '\xE3\x83\x88'"},
      {{"--names", names},
       "Code,CoName\n13010,\xFF\xFF\n",
       names + " 2 行目 CoName 列: UTF-8 でも CP932 でもありません: '\xFF\xFF'"},
      {{"--index", index},
       "Date,O,H,L,C\n2024-01-04,1,2,1,2\n2024-01-05,1,2,1,2\n2024-01-04,1,2,1,2\n",
       index + " 4 行目 Date 列: 同じ日付の行が " + index + " 2 行目 にもあります: '20240104'"},
  };
  const std::map<std::string, std::string> before = testing::Snapshot(dir());
  for (const Case& test : cases) {
    SCOPED_TRACE(test.message);
    // The first case has no file of its own to write, so empty text means nothing is written.
    if (!test.text.empty()) testing::WriteText(test.options.back(), test.text);
    // good.csv always comes first, so any failure must come from the added options.
    std::vector<std::string> args = {"import", dir(), "--quotes", good};
    args.insert(args.end(), test.options.begin(), test.options.end());
    testing::CliRun run = testing::RunCommand(args);
    EXPECT_EQ(run.code, kExitFailure);
    EXPECT_EQ(run.err, "kestrova-cli import: " + test.message + "\n");
    EXPECT_EQ(testing::Snapshot(dir()), before);
  }
  // Names of both encodings are read, each file in its own, also after a header met again.
  for (const std::string& text : {utf8, cp932, utf8 + "Code,CompanyName\n99840,ソフトバンクグループ\n"}) {
    // The third text adds a second header with another column name, and names in it must still be
    // read.
    testing::WriteText(names, text);
    EXPECT_EQ(testing::Import(dir(), {good}, {"--names", names}).code, kExitOk);
  }
}

// Memory follows the rows, never one line: endless input ends with a message.
TEST_F(ImportErrors, EndlessInputEndsWithAMessage) {
  // Both inputs never end a line within the limit, so reading must stop at 64 KB instead of
  // holding the whole line in memory.
  const std::string huge = temp_.path() + "huge.csv", names = temp_.path() + "names.csv";
  testing::WriteText(huge, "Date,Code,O,H,L,C,Vo,AdjFactor\n");
  std::filesystem::resize_file(huge, 2L << 30);  // a line of 2 GB of zero bytes, kept sparse
  testing::WriteText(names, "Code,CoName\n13010,\"" + std::string(100000, 'a'));
  const std::map<std::string, std::string> before = testing::Snapshot(dir());
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--quotes", "/dev/zero"}, "/dev/zero 1 行目: 行が 64 KB を超えています"},
      {{"--quotes", huge}, huge + " 2 行目: 行が 64 KB を超えています"},
      {{"--quotes", temp_.path() + "good.csv", "--names", names}, names + " 2 行目: 行が 64 KB を超えています"},
  };
  // /dev/zero never ends, so its first line already exceeds the limit.
  for (const auto& [options, message] : cases) {
    std::vector<std::string> args = {"import", dir()};
    args.insert(args.end(), options.begin(), options.end());
    testing::CliRun run = testing::RunCommand(args);
    EXPECT_EQ(run.code, kExitFailure);
    EXPECT_EQ(run.err, "kestrova-cli import: " + message + "\n");
  }
  // Checked once after all three cases: none of them may change the directory.
  EXPECT_EQ(testing::Snapshot(dir()), before);
}

TEST_F(ImportErrors, AWriteThatFailsPartWayLeavesThePreviousDirectory) {
  const std::map<std::string, std::string> before = testing::Snapshot(dir());
  const std::vector<std::string> update = NextDayUpdate();

  // A price file holds 7,800 bytes: the first one cannot be written whole.
  testing::ChildRun cut = testing::RunCliWithFileSizeLimit(4000, update);
  EXPECT_EQ(cut.code, kExitFailure);
  EXPECT_NE(cut.err.find("ファイルを書き込めません (ファイルの大きさの上限を超えました): " + dir()), std::string::npos)
      << cut.err;
  // The message names DIR, not the working copy beside it.
  EXPECT_EQ(cut.err.find(".data.import-"), std::string::npos) << cut.err;
  EXPECT_EQ(testing::Snapshot(dir()), before);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});

  // With room to write, the same update goes through and keeps the result file.
  testing::ChildRun roomy = testing::RunCliWithFileSizeLimit(1 << 20, update);
  EXPECT_EQ(roomy.code, kExitOk) << roomy.err;
  std::map<std::string, std::string> after = testing::Snapshot(dir());
  EXPECT_NE(after, before);
  // operator[] is used on the non-const map after; a missing file would read as an empty string
  // and fail the comparison, while at() on before would throw.
  EXPECT_EQ(after["Kestrova.csv"], before.at("Kestrova.csv"));
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(ImportErrors, AnImportKilledWhileWritingLeavesThePreviousDirectory) {
  const std::map<std::string, std::string> before = testing::Snapshot(dir());
  const std::vector<std::string> update = NextDayUpdate();

  // Killed by the file-size signal in the middle of its first price file.
  testing::ChildRun killed = testing::RunCliWithFileSizeLimit(4000, update, true);
  // -1 is the code reported for a child that did not exit normally.
  EXPECT_EQ(killed.code, -1);
  EXPECT_EQ(testing::Snapshot(dir()), before);
  // The killed child leaves exactly one working copy beside DIR.
  EXPECT_EQ(Leftovers().size(), 1u);

  // The next import clears what the killed one left and goes through.
  EXPECT_EQ(testing::Import(dir(), {temp_.path() + "next.csv"}).code, kExitOk);
  EXPECT_NE(testing::Snapshot(dir()), before);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// DIR as the user named it: a symbolic link stays one and the directory it names is replaced; a
// mount point or a place without a parent folder is refused in words.
TEST_F(ImportErrors, ALinkedDirectoryIsReplacedWhereItPoints) {
  const std::string real = temp_.path() + "real/", link = temp_.path() + "link";
  // The symlink is relative, "real", so read_symlink must return that exact text afterwards.
  std::filesystem::rename(dir(), real);
  std::filesystem::create_directory_symlink("real", link);
  const std::vector<std::string> update = NextDayUpdate();
  testing::CliRun run = testing::Import(link, {temp_.path() + "next.csv"});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::read_symlink(link), "real");
  // A link count of 1 means the new Kestrova.csv is its own copy rather than a hard link shared
  // with the replaced directory.
  EXPECT_EQ(std::filesystem::hard_link_count(real + "Kestrova.csv"), 1u);
  testing::WriteText(temp_.path() + "copy/Kestrova.csv", "20240110,0\r\n");
  // --force is needed because copy/ already holds a file the import did not write; importing both
  // files at once must give the same directory as the two imports through the link.
  ASSERT_EQ(
      testing::Import(temp_.path() + "copy", {temp_.path() + "good.csv", temp_.path() + "next.csv"}, {"--force"}).code,
      kExitOk);
  EXPECT_EQ(testing::DifferentFiles(real, temp_.path() + "copy/"), std::vector<std::string>{});
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});

  // A plain file named plain, so plain/data has no parent folder that can be created.
  testing::WriteText(temp_.path() + "plain", "a file");
  // Only the start of each message is checked, since the parent-folder error ends with a reason
  // from the system.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"/proc", "/proc/: マウントポイントは置き換えられません。"},
      {temp_.path() + "plain/data",
       temp_.path() + "plain/data/: 親フォルダ " + temp_.path() + "plain を作成できません ("},
  };
  for (const auto& [place, message] : refused) {
    testing::CliRun run = testing::Import(place, {temp_.path() + "next.csv"});
    EXPECT_EQ(run.code, kExitFailure);
    EXPECT_EQ(run.err.rfind("kestrova-cli import: " + message, 0), 0u) << run.err;
  }
}

// The user's own entries inside DIR are carried over as they are: links stay links, dangling or not,
// a linked folder is not copied, and a file is copied rather than shared with the old directory. A file
// system mounted inside DIR is refused, saying where, and nothing on it is touched.
TEST_F(ImportErrors, TheUsersOwnEntriesAreCarriedOverAsTheyAre) {
  namespace fs = std::filesystem;
  testing::WriteText(dir() + "notes/a.txt", "my notes");
  const std::vector<std::pair<std::string, std::string>> links = {
      {"dangling", "nowhere"}, {"up", ".."}, {"latest", "notes"}, {"result", "Kestrova.csv"}};
  // A dangling link, a link to the parent, one to a folder and one to the result file; all four
  // must come back as links with the same text.
  for (const auto& [name, target] : links) fs::create_symlink(target, dir() + name);
  // The inode number of a.txt is taken before the import to tell a copy from the same file.
  struct stat before {};
  ASSERT_EQ(::stat((dir() + "notes/a.txt").c_str(), &before), 0);
  testing::CliRun run = testing::RunCommand(NextDayUpdate());
  ASSERT_EQ(run.code, kExitOk) << run.err;
  for (const auto& [name, target] : links) {
    EXPECT_TRUE(fs::is_symlink(dir() + name)) << name;
    EXPECT_EQ(fs::read_symlink(dir() + name), target) << name;
  }
  struct stat after {};
  ASSERT_EQ(::stat((dir() + "notes/a.txt").c_str(), &after), 0);
  // A new inode with the same contents shows a.txt was copied into the new directory, not moved or
  // shared.
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(testing::Snapshot(dir() + "notes/"), (std::map<std::string, std::string>{{"a.txt", "my notes"}}));
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});

  const std::string media = dir() + "notes/media";
  testing::CliChild mounted([&](std::ostream& out, std::ostream& err) {
    fs::create_directory(media);
    // A new mount namespace, with / made recursively private, keeps the tmpfs mount from showing
    // outside; any failed step means this machine cannot run the check.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("none", media.c_str(), "tmpfs", 0, nullptr) != 0) {
      // 77 signals the test to skip, not to fail.
      return 77;  // no mounting here
    }
    testing::WriteText(media + "/photo", "kept");
    int code = RunCli(NextDayUpdate(), out, err);
    // 99 replaces the import's code if anything on the mounted file system changed.
    return testing::Snapshot(media + "/") == std::map<std::string, std::string>{{"photo", "kept"}} ? code : 99;
  });
  testing::ChildRun refused = mounted.Finish();
  if (refused.code == 77) GTEST_SKIP() << "this machine does not let the test mount a file system";
  EXPECT_EQ(refused.code, kExitFailure);
  // The message names DIR and then the mount point's path inside it.
  EXPECT_NE(refused.err.find(dir() + ": 中の "), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("notes/media は別のファイルシステムのマウントポイントです"), std::string::npos)
      << refused.err;
}

TEST_F(ImportErrors, ADirectoryTheImportDidNotWriteNeedsForce) {
  const std::string other = temp_.path() + "other/";
  testing::WriteText(other + "notes.txt", "my notes");
  // other/ holds only a file the import did not write, so without --force the import is refused
  // and other/ is left exactly as it was.
  testing::CliRun refused = testing::Import(other, {temp_.path() + "good.csv"});
  EXPECT_EQ(refused.code, kExitFailure);
  EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
  EXPECT_EQ(testing::Snapshot(other), (std::map<std::string, std::string>{{"notes.txt", "my notes"}}));

  testing::CliRun forced = testing::Import(other, {temp_.path() + "good.csv"}, {"--force"});
  EXPECT_EQ(forced.code, kExitOk) << forced.err;
  std::map<std::string, std::string> files = testing::Snapshot(other);
  // With --force the user's file is kept beside the import's own entries.
  EXPECT_EQ(files["notes.txt"], "my notes");
  // d/1/d1301 is one of the files the forced import wrote, named after code 1301 from good.csv.
  EXPECT_EQ(files.count("d/1/d1301"), 1u);
}

}  // namespace
}  // namespace kestrova
