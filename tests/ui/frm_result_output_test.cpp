// The result list's printout and fund hand-over, driven through its buttons.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>

#include "data/fund_file.h"
#include "data/result_file.h"
#include "scripted_dialogs.h"
#include "support/temp_dir.h"
#include "ui/desktop.h"
#include "ui/flex_grid.h"
#include "ui/frm_result.h"
#include "ui_events.h"
#include "ui_market.h"

namespace kestrova {
namespace {

using testing::ScopedCurrentDir;
using testing::ScriptedDialogs;
using testing::SendKey;
using testing::TempDir;

// The same margin is given to the PDF writer and subtracted from each word's xMin, so both must
// change together or every position shifts.
constexpr double kMarginPoints = 36;  // half an inch on every side of the PDF page
// Dots per inch of the PDF device, used to turn device-unit font advances into points (72 per
// inch).
constexpr int kPdfResolution = 1200;

// A printed word: its text and its start in units of the width of "1", counted from the left margin.
struct Word {
  // Text of one word as read from pdftotext's output.
  std::string text;
  // Offset from the left margin in widths of "1", rounded to the nearest whole unit.
  int position;
  bool operator==(const Word&) const = default;
};
// Lets gtest show a mismatched Word as {position text} in failure messages.
std::ostream& operator<<(std::ostream& out, const Word& w) { return out << "{" << w.position << " " << w.text << "}"; }

using Lines = std::vector<std::vector<Word>>;

// Each test starts with the UI market files and a four-row result list dated 20051014, already
// loaded into a window that reports through scripted dialogs.
class ResultOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteUiMarket(dir.path());
    ws.DataDir = dir.path();
    ASSERT_TRUE(WriteResultFile(ws.DataDir, 20051014,
                                {{1, 1301, "極洋", 750}, {2, 1333, "マルハニチロ", 650}, {3, 1332, "日本水産", 350},
                                 {4, 1334, "未上場", 1200}}));
    // A null parent; the window is owned by the unique_ptr and freed before the fields it refers
    // to.
    window = std::make_unique<frmResult>(ws, nullptr, &dialogs);
    window->Load();
  }

  // Prints through the button into a PDF and reads back where pdftotext finds each word.
  Lines PrintAndRead(const std::string& name) {
    // Both files sit in the temp dir, so each name gives a fresh PDF and its word list.
    std::string pdf = dir.path() + name + ".pdf", words = dir.path() + name + ".html";
    {
      QPdfWriter writer(QString::fromStdString(pdf));
      writer.setResolution(kPdfResolution);
      writer.setPageMargins(QMarginsF(kMarginPoints, kMarginPoints, kMarginPoints, kMarginPoints), QPageLayout::Point);
      // The advance of "1" is in device units at 1200 dpi; for example, 100 device units times
      // 72/1200 gives 6 points. ReadWords divides by this value.
      unitPoints = QFontMetricsF(GothicFont(10), &writer).horizontalAdvance('1') * 72 / kPdfResolution;
      window->SetPrinter(&writer);
      window->Command1[0]->click();
      // Unhooks the writer before it is destroyed at the end of the block.
      window->SetPrinter(nullptr);
    }
    // With -bbox, pdftotext writes an HTML page with one word element per word and its box in
    // points.
    int exit = QProcess::execute("pdftotext", {"-bbox", QString::fromStdString(pdf), QString::fromStdString(words)});
    // EXPECT rather than ASSERT, so a missing tool shows up later as an empty or short line list.
    EXPECT_EQ(exit, 0) << "pdftotext (package poppler-utils) is needed";
    return ReadWords(words);
  }

  // The words of each line, top to bottom, with positions that must fall on whole units.
  Lines ReadWords(const std::string& path) {
    std::ifstream in(path);
    std::string html((std::istreambuf_iterator<char>(in)), {});
    std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re");
    // Keyed by rounded yMin, so the map's order gives the lines top to bottom.
    std::map<long, std::vector<Word>> byLine;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
      // For example, with 6-point units, an xMin of 96 gives (96 - 36) / 6 = 10 units.
      double units = (std::stod((*it)[1]) - kMarginPoints) / unitPoints;
      // A word more than 0.2 unit off a whole position fails, naming that word.
      EXPECT_NEAR(units, std::round(units), 0.2) << (*it)[3];
      byLine[std::lround(std::stod((*it)[2]))].push_back({(*it)[3], static_cast<int>(std::lround(units))});
    }
    Lines lines;
    for (auto& [y, line] : byLine) lines.push_back(line);
    return lines;
  }

  std::string FileBytes(const std::string& path) {
    // A missing file gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  float FloatAt(const std::string& bytes, std::size_t offset) {
    float value = 0;
    // memcpy reads a native-order float at any offset without an aligned access.
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
  }

  TempDir dir;
  // Declared after dir so the temp dir exists first; relative paths such as "INPTMP7" land in it.
  ScopedCurrentDir cwd{dir.path()};
  Workspace ws;
  ScriptedDialogs dialogs;
  std::unique_ptr<frmResult> window;
  // Set by PrintAndRead before ReadWords divides by it.
  double unitPoints = 0;
};

TEST_F(ResultOutputTest, PrintsTheGridAsShownAtTheFieldPositions) {
  // Sorting by gain gives 150, 50, -1, -1200, that is the rows numbered 2, 3, 1, 4.
  testing::ClickHeader(window->MSFlexGrid1, 5);  // by gain, descending; the numbers stay
  Lines lines = PrintAndRead("sorted");
  // A title line, the header line, then one line per result row.
  ASSERT_EQ(lines.size(), 6u);
  ASSERT_FALSE(lines[0].empty());
  EXPECT_EQ(lines[0][0].position, 10);
  // rfind with position 0 checks that the line starts with the date.
  EXPECT_EQ(lines[0][0].text.rfind("検索日：2005/10/14", 0), 0u);
  EXPECT_EQ(lines[1], (std::vector<Word>{{"No.", 6},
                                         {"CODE", 10},
                                         {"銘柄", 15},
                                         {"終値", 32},
                                         {"最高値", 38},
                                         {"損益", 48},
                                         {"最高値日", 56},
                                         {"日柄", 66}}));
  EXPECT_EQ(lines[2], (std::vector<Word>{{"2", 8},
                                         {"1333", 10},
                                         {"マルハニチロ", 15},
                                         {"650", 33},
                                         {"800", 41},
                                         {"150", 49},
                                         {"05/11/25", 56},
                                         {"29", 68}}));
  EXPECT_EQ(lines[3][0], (Word{"3", 8}));
  EXPECT_EQ(lines[3][1], (Word{"1332", 10}));
  EXPECT_EQ(lines[4], (std::vector<Word>{{"1", 8},
                                         {"1301", 10},
                                         {"極洋", 15},
                                         {"750", 33},
                                         {"749", 41},
                                         {"-1", 50},
                                         {"05/10/17", 56},
                                         {"0", 69}}));
  EXPECT_EQ(lines[5][0], (Word{"4", 8}));
  EXPECT_EQ(lines[5][5], (Word{"-1200", 47}));

  // Selects the second displayed row, code 1332.
  window->MSFlexGrid1->SetSelection(2, 1, 2, 7);
  SendKey(window->MSFlexGrid1, Qt::Key_Delete);
  Lines afterDeletion = PrintAndRead("deleted");
  ASSERT_EQ(afterDeletion.size(), 5u);
  std::vector<Word> firstWords;
  for (std::size_t i = 2; i < afterDeletion.size(); ++i) firstWords.push_back(afterDeletion[i][1]);
  // The remaining rows keep their sorted order; element 1 of each line is the code.
  EXPECT_EQ(firstWords, (std::vector<Word>{{"1333", 10}, {"1301", 10}, {"1334", 10}}));
  // The last row, numbered 4 before, is renumbered 3.
  EXPECT_EQ(afterDeletion[4][0], (Word{"3", 8}));
  EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(ResultOutputTest, WithoutAPrinterPrintingEndsAtOnceWithoutAMessage) {
  // With a printer installed the click would print for real, so the test only runs without one.
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a default printer is installed here";
  QWidgetList before = QApplication::topLevelWidgets();
  window->Command1[0]->click();
  EXPECT_TRUE(dialogs.calls.empty());
  // No new top-level window, such as a message box, was opened.
  EXPECT_EQ(QApplication::topLevelWidgets(), before);
}

TEST_F(ResultOutputTest, FundButtonRegistersTheRowsInDisplayOrder) {
  testing::ClickHeader(window->MSFlexGrid1, 5);
  // Fund 7, starting at slot 2.
  dialogs.inputAnswers = {"7", "2"};
  window->Command1[1]->click();
  ASSERT_EQ(dialogs.calls.size(), 3u);
  EXPECT_EQ(dialogs.calls[1].text, "マイファンド7番の何番目から登録しますか？(1-999)");
  EXPECT_EQ(dialogs.calls[2].text, "登録しました。");
  std::string bytes = FileBytes("INPTMP7");
  // Four rows fill slots 2 to 5, so the file ends just after slot 5.
  ASSERT_EQ(bytes.size(), FundRecordOffset(5) + kFundRecordSize);
  std::vector<float> codes;
  for (int slot = 2; slot <= 5; ++slot) codes.push_back(FloatAt(bytes, FundRecordOffset(slot)));
  EXPECT_EQ(codes, (std::vector<float>{1333, 1332, 1301, 1334}));
  // The date field holds 20051014 minus 20000000.
  EXPECT_EQ(FloatAt(bytes, FundRecordOffset(2) + 4), 51014);
  EXPECT_EQ(FloatAt(bytes, FundRecordOffset(2) + 8), 650);
}

}  // namespace
}  // namespace kestrova
