#include "ui/frm_result.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>

#include "data/calendar.h"
#include "data/data_writer.h"
#include "data/file_io.h"
#include "data/fund_file.h"
#include "data/result_file.h"
#include "pdf_words.h"
#include "screening/screening_run.h"
#include "scripted_dialogs.h"
#include "support/fixture.h"
#include "support/temp_dir.h"
#include "ui/day_marks.h"
#include "ui/frm_res_chart.h"
#include "ui/frm_wait.h"
#include "ui/platform/desktop.h"
#include "ui/platform/flex_grid.h"
#include "ui/platform/picture_box.h"
#include "ui/result_export.h"
#include "ui/result_rules.h"
#include "ui/stock_chart.h"
#include "ui_events.h"
#include "ui_market.h"

namespace kestrova {
namespace {

using testing::ClickAt;
using testing::ScopedCurrentDir;
using testing::ScriptedDialogs;
using testing::SendKey;
using testing::SendMouse;
using testing::TempDir;

constexpr double kMarginPoints = 36;  // half an inch on every side of a printed PDF page
constexpr int kPdfResolution = 1200;

// A printed word: its text and where it starts, in units of the width of "1" from the left margin.
struct Word {
  std::string text;
  int position;
  bool operator==(const Word&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Word& w) { return out << "{" << w.text << " " << w.position << "}"; }

class ResultWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteUiMarket(dir.path());
    ws.DataDir = dir.path();
    ASSERT_TRUE(WriteResultFile(ws.DataDir, 20051014,
                                {{1, 1301, "極洋", 750},
                                 {2, 1333, "マルハニチロ", 650},
                                 {3, 1332, "日本水産", 350},
                                 {4, 1334, "未上場", 1200}}));
  }

  void Open() {
    window = new frmResult(ws, nullptr, &dialogs);
    window->Load();
    grid = window->MSFlexGrid1;
  }
  void TearDown() override { delete window; }

  QPoint CellPoint(int row, int col) const { return grid->CellRect(row, col).center(); }
  // What the note under the grid takes from its height when a list is not yet settled.
  int NoteSpace() const { return window->Label2->isVisibleTo(window) ? window->Label2->height() + Twips(60) : 0; }
  void ClickHeader(int col) { testing::ClickHeader(grid, col); }
  // What a real double click delivers: press, release, double click, release.
  static void DoubleClickAt(QWidget* part, const QPoint& pos) {
    testing::ClickAt(part, pos);
    SendMouse(part, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
    SendMouse(part, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
  }
  // The three float fields (code, date, close) of a fund record.
  static std::vector<float> FundFields(const std::string& path, int slot) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> fields(3);
    if (bytes.size() < FundRecordOffset(slot) + kFundRecordSize) return {};
    std::memcpy(fields.data(), bytes.data() + FundRecordOffset(slot), 3 * sizeof(float));
    return fields;
  }
  std::vector<std::string> Column(int col) const {
    std::vector<std::string> cells;
    for (int row = 1; row < grid->Rows(); ++row) cells.push_back(grid->TextMatrix(row, col).toStdString());
    return cells;
  }

  // Prints through the button into a PDF and reads back the words of each line; every word starts
  // on a whole unit.
  std::vector<std::vector<Word>> PrintedWords(const std::string& name) {
    std::string pdf = dir.path() + name + ".pdf";
    double unit = 0;
    {
      QPdfWriter writer(QString::fromStdString(pdf));
      writer.setResolution(kPdfResolution);
      writer.setPageMargins(QMarginsF(kMarginPoints, kMarginPoints, kMarginPoints, kMarginPoints), QPageLayout::Point);
      unit = QFontMetricsF(GothicFont(10), &writer).horizontalAdvance('1') * 72 / kPdfResolution;
      window->SetPrinter(&writer);
      window->Command1[0]->click();
      window->SetPrinter(nullptr);
    }
    std::vector<std::vector<Word>> lines;
    for (const std::vector<testing::PdfWord>& line : testing::PdfLines(pdf)) {
      lines.emplace_back();
      for (const testing::PdfWord& word : line) {
        double units = (word.xMin - kMarginPoints) / unit;
        EXPECT_NEAR(units, std::round(units), 0.2) << word.text;
        lines.back().push_back({word.text, static_cast<int>(std::lround(units))});
      }
    }
    return lines;
  }

  TempDir dir;
  ScopedCurrentDir cwd{dir.path()};
  Workspace ws;
  ScriptedDialogs dialogs;
  frmResult* window = nullptr;
  FlexGrid* grid = nullptr;
};

TEST_F(ResultWindowTest, ListsTheResultFileWithTheLaterHighs) {
  Open();
  EXPECT_EQ(window->windowTitle(), "結果");
  EXPECT_EQ(window->Label1->text(), "検索日：2005/10/14　合格銘柄数：4");
  EXPECT_EQ(ws.ResultSearchSlot, 250);
  ASSERT_EQ(grid->Rows(), 5);
  for (int col = 0; col < kResultColumns; ++col)
    EXPECT_EQ(grid->TextMatrix(0, col).toStdString(), ResultHeaders()[col]);
  EXPECT_EQ(Column(4), (std::vector<std::string>{"749", "800", "400", "0"}));
  EXPECT_EQ(Column(5), (std::vector<std::string>{"-1", "150", "50", "-1200"}));
  EXPECT_EQ(Column(6), (std::vector<std::string>{"05/10/17", "05/11/25", "05/12/23", "05/10/17"}));
  EXPECT_EQ(Column(7), (std::vector<std::string>{"0", "29", "49", "0"}));
  EXPECT_TRUE(grid->TextMatrix(3, 2).startsWith("日本水産"));
  EXPECT_EQ(window->findChild<frmWait*>(), nullptr);  // shown only while the later highs are computed
}

// The sorted column's header carries an arrow the way its rows run; each click turns it over.
TEST_F(ResultWindowTest, TheSortedColumnShowsItsArrow) {
  Open();
  QHeaderView* header = grid->horizontalHeader();
  EXPECT_FALSE(header->isSortIndicatorShown());
  // The header draws Qt's ascending order as a downward arrow: falling rows get it.
  QImage before = header->grab().toImage();
  ClickHeader(5);
  EXPECT_EQ(Column(5), (std::vector<std::string>{"150", "50", "-1", "-1200"}));
  EXPECT_TRUE(header->isSortIndicatorShown());
  EXPECT_EQ(header->sortIndicatorSection(), 4);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  QImage descending = header->grab().toImage();
  EXPECT_NE(descending, before);
  ClickHeader(5);
  EXPECT_EQ(Column(5), (std::vector<std::string>{"-1200", "-1", "50", "150"}));
  EXPECT_EQ(header->sortIndicatorSection(), 4);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  EXPECT_NE(header->grab().toImage(), descending);
  ClickHeader(3);
  EXPECT_EQ(header->sortIndicatorSection(), 2);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
}

// A name longer than its column ends in "…" after a whole character, clear of the cell's edge; a short
// one padded with blanks shows whole, without "…".
TEST_F(ResultWindowTest, LongNamesEndInAnEllipsisAfterAWholeCharacter) {
  ASSERT_TRUE(WriteResultFile(ws.DataDir, 20051014,
                              {{1, 1301, "東洋技研ホールディングス", 750}, {2, 1332, "極洋              ", 350}}));
  Open();
  EXPECT_EQ(grid->TextMatrix(2, 2).toStdString(), "極洋              ");  // the cell keeps its blanks
  QImage image = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  auto inkColumns = [&image](const QRect& cell) {
    std::vector<int> columns;
    for (int x = cell.left(); x <= cell.right(); ++x) {
      for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y) {
        if (qGray(image.pixel(x, y)) < 180) {  // grey text's ink; the background is white
          columns.push_back(x);
          break;
        }
      }
    }
    return columns;
  };
  QRect longCell = grid->CellRect(1, 2);
  std::vector<int> ink = inkColumns(longCell);
  ASSERT_FALSE(ink.empty());
  EXPECT_LT(ink.back(), longCell.right() - 2);  // no glyph cut by the cell's edge
  QFontMetrics metrics(grid->font());
  QString shown = metrics.elidedText("東洋技研ホールディングス", Qt::ElideRight, longCell.width() - 6);
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_EQ(grid->model()->data(grid->model()->index(1, 1)).toString(), "極洋");
}

// A search 50 bars before the data's end: every row keeps its figures, in grey, with the note under
// the grid; 61 bars before it the list is settled and drawn as usual.
TEST_F(ResultWindowTest, RowsWhoseLaterHighTheDataCutsShortAreGreyWithANote) {
  // The darkest ink of a cell's text: near 128 for grey text, near 0 for black.
  auto darkest = [this](int row, int col) {
    QImage image = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int gray = 255;
    QRect cell = grid->CellRect(row, col).intersected(image.rect());
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x) gray = std::min(gray, qGray(image.pixel(x, y)));
    return gray;
  };
  Open();
  ASSERT_EQ(ws.ResultSearchSlot, 250);
  EXPECT_TRUE(window->Label2->isVisible());
  EXPECT_EQ(window->Label2->text().toStdString(), UnsettledNote("灰色の行"));
  EXPECT_LE(grid->geometry().bottom(), window->Label2->geometry().top());
  EXPECT_EQ(Column(4), (std::vector<std::string>{"749", "800", "400", "0"}));  // never dropped
  EXPECT_GE(darkest(2, 4), 120);
  EXPECT_LE(darkest(2, 4), 140);

  delete window;
  ASSERT_TRUE(WriteResultFile(ws.DataDir, ws.calendar.CalendarDate[239], {{1, 1333, "マルハニチロ", 661}}));
  Open();
  ASSERT_EQ(ws.ResultSearchSlot, 239);
  EXPECT_FALSE(window->Label2->isVisible());
  EXPECT_EQ(grid->geometry().bottom(), window->height() - 1);
  EXPECT_LT(darkest(1, 4), 80);
}

TEST_F(ResultWindowTest, SearchDateOutsideTheCalendarLeavesTheLaterHighsEmpty) {
  ASSERT_TRUE(WriteResultFile(ws.DataDir, 20990101, {{1, 1301, "極洋", 750}}));
  Open();
  EXPECT_EQ(ws.ResultSearchSlot, -1);
  EXPECT_EQ(grid->TextMatrix(1, 3), "750");
  for (int col = 4; col < kResultColumns; ++col) EXPECT_EQ(grid->TextMatrix(1, col), "");
}

TEST_F(ResultWindowTest, HeaderClicksSortDescendingFirstThenReverse) {
  Open();
  ClickHeader(3);
  EXPECT_EQ(Column(3), (std::vector<std::string>{"1200", "750", "650", "350"}));
  EXPECT_EQ(Column(0), (std::vector<std::string>{"4", "1", "2", "3"}));  // numbers stay with their rows
  EXPECT_EQ(window->SortFLg, 1);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->RowSel(), 4);
  ClickHeader(5);
  EXPECT_EQ(Column(5), (std::vector<std::string>{"-1200", "-1", "50", "150"}));
  EXPECT_EQ(window->SortFLg, 0);
  ClickAt(grid->viewport(), CellPoint(1, 5));  // a data cell does not sort
  EXPECT_EQ(Column(5), (std::vector<std::string>{"-1200", "-1", "50", "150"}));
  EXPECT_EQ(window->SortFLg, 0);
}

TEST_F(ResultWindowTest, DeleteKeyRemovesTheSelectedRowsAndRenumbers) {
  Open();
  grid->SetSelection(3, 1, 2, 7);
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_EQ(grid->RowSel(), 2);
  SendKey(grid, Qt::Key_Delete);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"1301", "1334"}));
  EXPECT_EQ(Column(0), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(grid->Row(), 2);
}

TEST_F(ResultWindowTest, RightButtonOpensThePopupWhoseItemDeletesAndKeepsTheSelection) {
  Open();
  grid->SetSelection(2, 1, 2, 7);
  SendMouse(grid->viewport(), QEvent::MouseButtonPress, CellPoint(4, 3), Qt::RightButton, Qt::RightButton);
  SendMouse(grid->viewport(), QEvent::MouseButtonRelease, CellPoint(4, 3), Qt::RightButton, Qt::NoButton);
  EXPECT_TRUE(window->GrdChk->isVisible());
  EXPECT_EQ(grid->Row(), 2);
  window->GrdDel->trigger();
  window->GrdChk->hide();
  EXPECT_EQ(Column(1), (std::vector<std::string>{"1301", "1332", "1334"}));
  EXPECT_EQ(Column(0), (std::vector<std::string>{"1", "2", "3"}));
}

// What a spreadsheet receives: the header row, then the selected rows in the order shown, with the
// columns of the CSV file.
TEST_F(ResultWindowTest, CtrlCAndTheMenuCopyTheSelectedRowsWithTheHeader) {
  Open();
  ClickHeader(3);  // 1334, 1301, 1333, 1332
  grid->SetSelection(3, 1, 2, 7);
  QString expected =
      "検索日\t水準\tNo.\tCODE\t－合格銘柄名－\t検索日終値\tその後の最高値\t損益(円)\t損益率(%)"
      "\t最高値日付\t日柄\t確定\n"
      "2005/10/14\t20\t1\t1301\t極洋\t750\t749\t-1\t-0.13\t2005/10/17\t0\tいいえ\n"
      "2005/10/14\t20\t2\t1333\tマルハニチロ\t650\t800\t150\t23.08\t2005/11/25\t29\tいいえ\n";

  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  testing::TypeKey(grid, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), expected);

  clipboard->clear();
  EXPECT_EQ(window->GrdChk->actions(), (QList<QAction*>{window->GrdDel, window->GrdCopy, window->GrdSave}));
  EXPECT_EQ(window->GrdCopy->text(), "コピー");
  window->GrdCopy->trigger();
  EXPECT_EQ(clipboard->text(), expected);
  EXPECT_EQ(grid->Rows(), 5);  // copying keeps every row
}

// Ctrl+S asks for the file through the dialogs, in the documents folder at first and then where the
// last file went, writes the list as shown and confirms it with its path; a cancelled dialog writes
// nothing, and a file that cannot be written is named in a message.
TEST_F(ResultWindowTest, CtrlSSavesTheListAsCsvWhereTheUserChooses) {
  dialogs.SetDocumentsFolder(dir.path() + "Documents");
  Open();
  ClickHeader(5);
  std::string path = dir.path() + "list.csv";
  dialogs.fileAnswers = {path};
  testing::TypeKey(grid, Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(dialogs.calls.size(), 2u);
  EXPECT_TRUE(dialogs.calls[0].file);
  EXPECT_EQ(dialogs.calls[0].title, "CSVで保存");
  EXPECT_EQ(dialogs.calls[0].preset, dir.path() + "Documents/kestrova-20051014.csv");
  EXPECT_EQ(dialogs.calls[1].text, "保存しました: " + path);
  std::optional<std::string> saved = ReadWholeFile(path);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(*saved, CsvText(ExportResultRows(20051014, 20, false, window->GridRows())));
  EXPECT_EQ(saved->rfind("\xEF\xBB\xBF検索日,水準,No.,", 0), 0u);
  EXPECT_NE(saved->find("\r\n2005/10/14,20,2,1333,マルハニチロ,650,800,150,23.08,2005/11/25,29,いいえ\r\n"),
            std::string::npos);

  std::remove(path.c_str());
  window->GrdSave->trigger();  // cancelled
  EXPECT_FALSE(ReadWholeFile(path).has_value());
  ASSERT_EQ(dialogs.calls.size(), 3u);
  EXPECT_EQ(dialogs.calls[2].preset, dir.path() + "kestrova-20051014.csv");  // where the last file went

  std::string nowhere = dir.path() + "missing/list.csv";
  dialogs.fileAnswers = {nowhere};
  window->GrdSave->trigger();
  ASSERT_EQ(dialogs.calls.size(), 5u);
  EXPECT_EQ(dialogs.calls[4].text, "ファイルに書き込めません: " + nowhere);
}

// A press on the scroll bar scrolls: arrow, trough and handle alike raise no click, so nothing sorts.
TEST_F(ResultWindowTest, PressesOnTheScrollBarScrollAndSortNothing) {
  std::vector<ResultEntry> many;
  for (int i = 1; i <= 60; ++i) many.push_back({i, i % 2 ? 1301 : 1332, "極洋", static_cast<float>(100 + i)});
  ASSERT_TRUE(WriteResultFile(ws.DataDir, 20051014, many));
  Open();
  window->resize(600, 300);
  QScrollBar* bar = grid->verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  std::vector<std::string> order = Column(3);
  for (QPoint at : {QPoint(bar->width() / 2, 2), QPoint(bar->width() / 2, bar->height() / 2),
                    QPoint(bar->width() / 2, bar->height() - 2)}) {
    ClickAt(bar, at);
  }
  EXPECT_GT(bar->value(), 0);
  EXPECT_EQ(Column(3), order);
  EXPECT_EQ(window->SortFLg, 0);
}

// A name that reads as a number ("1435") stands to the left like every name, so a cell too narrow
// for its padded text cuts it at the end, never at the start.
TEST_F(ResultWindowTest, NamesStandLeftAndAreCutAtTheirEnd) {
  ASSERT_TRUE(WriteResultFile(ws.DataDir, 20051014, {{1, 1435, "1435            ", 700}, {2, 1301, "極洋", 750}}));
  Open();
  EXPECT_EQ(grid->model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
            Qt::AlignLeft);
  EXPECT_EQ(grid->model()->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
            Qt::AlignRight);
  QImage cells = grid->viewport()->grab().toImage();
  QRect name = grid->CellRect(1, 2);
  int inkLeft = name.right();
  for (int x = name.left(); x <= name.right(); ++x) {
    for (int y = name.top(); y <= name.bottom() && inkLeft == name.right(); ++y) {
      if (qGray(cells.pixel(x * cells.devicePixelRatio(), y * cells.devicePixelRatio())) < 160) inkLeft = x;
    }
    if (inkLeft != name.right()) break;
  }
  EXPECT_LT(inkLeft - name.left(), 8);  // the "1" right at the cell's left padding
}

TEST(TabSeparatedText, KeepsEveryCellOneCell) {
  struct Case {
    std::vector<QStringList> rows;
    QString text;
  };
  const Case cases[] = {
      {{}, ""},
      {{{"a", "", "c"}}, "a\t\tc\n"},
      {{{"No.", "名"}, {"1", "極洋 "}}, "No.\t名\n1\t極洋 \n"},
      {{{"a\tb", "x"}}, "\"a\tb\"\tx\n"},
      {{{"two\nlines"}}, "\"two\nlines\"\n"},
      {{{"\"quoted\" text", "in \"the\" middle"}}, "\"\"\"quoted\"\" text\"\tin \"the\" middle\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(TabSeparatedText(c.rows), c.text) << c.text.toStdString();
}

TEST_F(ResultWindowTest, DeletingAfterAHeaderClickEmptiesTheLastRow) {
  Open();
  ClickHeader(1);
  SendKey(grid, Qt::Key_Delete);
  ASSERT_EQ(grid->Rows(), 2);
  EXPECT_EQ(grid->TextMatrix(1, 0), "1");
  for (int col = 1; col < kResultColumns; ++col) EXPECT_EQ(grid->TextMatrix(1, col), "");
  SendKey(grid, Qt::Key_Delete);
  EXPECT_EQ(grid->Rows(), 2);
}

TEST_F(ResultWindowTest, TooltipFollowsThePointer) {
  Open();
  SendMouse(grid->horizontalHeader()->viewport(), QEvent::MouseMove, testing::HeaderPoint(grid, 5), Qt::NoButton,
            Qt::NoButton);
  EXPECT_EQ(grid->ToolTipText(), "損益(円)で並び替えます。");
  SendMouse(grid->viewport(), QEvent::MouseMove, CellPoint(2, 5), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(grid->ToolTipText().toStdString(), GridChartHint());
  SendMouse(grid->verticalHeader()->viewport(), QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(grid->MouseRow(), 1);
  EXPECT_EQ(grid->MouseCol(), 0);
  EXPECT_EQ(grid->ToolTipText().toStdString(), GridChartHint());
}

TEST_F(ResultWindowTest, ResizeFillsTheClientBelowTheButtonsAndDoubleClickOpensTheChart) {
  Open();
  window->resize(700, 400);
  EXPECT_EQ(grid->geometry(), QRect(0, Twips(480), 700, 400 - Twips(480) - NoteSpace()));
  SendMouse(grid->viewport(), QEvent::MouseButtonDblClick, CellPoint(1, 1), Qt::LeftButton, Qt::LeftButton);
  std::unique_ptr<frmResChart> chart(window->ChartWindow());
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->isVisible());
}

TEST_F(ResultWindowTest, EnterOpensTheChartOfTheSelectedRow) {
  Open();
  grid->SetSelection(2, 1, 2, 1);
  testing::TypeKey(grid, Qt::Key_Return);
  std::unique_ptr<frmResChart> chart(window->ChartWindow());
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->ChartCode, 1333);
}

TEST_F(ResultWindowTest, PrintsTheGridAsShownAtTheFieldPositions) {
  Open();
  ClickHeader(5);  // by gain, descending; the numbers stay with their rows
  std::vector<std::vector<Word>> lines = PrintedWords("sorted");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].front().position, 10);
  EXPECT_EQ(lines[0].front().text.rfind("検索日：2005/10/14", 0), 0u);
  using Line = std::vector<Word>;
  EXPECT_EQ(lines[1], (Line{{"No.", 6},
                            {"CODE", 10},
                            {"銘柄", 15},
                            {"終値", 32},
                            {"最高値", 38},
                            {"損益", 48},
                            {"最高値日", 56},
                            {"日柄", 66}}));
  EXPECT_EQ(lines[2], (Line{{"2", 8},
                            {"1333", 10},
                            {"マルハニチロ", 15},
                            {"650", 33},
                            {"800", 41},
                            {"150", 49},
                            {"05/11/25", 56},
                            {"29", 68}}));
  EXPECT_EQ(
      lines[4],
      (Line{{"1", 8}, {"1301", 10}, {"極洋", 15}, {"750", 33}, {"749", 41}, {"-1", 50}, {"05/10/17", 56}, {"0", 69}}));
  EXPECT_EQ(lines[5][5], (Word{"-1200", 47}));

  grid->SetSelection(2, 1, 2, 7);
  SendKey(grid, Qt::Key_Delete);
  lines = PrintedWords("deleted");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2][1].text + lines[3][1].text + lines[4][1].text, "133313011334");
  EXPECT_EQ(lines[4][0], (Word{"3", 8}));
  EXPECT_TRUE(dialogs.calls.empty());
}

// Without a printer 印刷 says so and offers a PDF file, chosen through the file dialog; Cancel on either
// box writes nothing.
TEST_F(ResultWindowTest, WithoutAPrinterPrintingOffersAPdf) {
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a default printer is installed here";
  Open();
  dialogs.messageAnswers = {false};
  window->Command1[0]->click();
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].text, "プリンターがありません。\n代わりにPDFファイルに保存しますか？");
  EXPECT_EQ(dialogs.calls[0].title, "印刷");
  EXPECT_EQ(dialogs.calls[0].buttons, MessageButtons::kOkCancel);

  std::string pdf = dir.path() + "list.pdf";
  dialogs.messageAnswers = {true};
  dialogs.fileAnswers = {pdf};
  window->Command1[0]->click();
  ASSERT_EQ(dialogs.calls.size(), 4u);
  EXPECT_TRUE(dialogs.calls[2].file);
  EXPECT_EQ(dialogs.calls[2].preset, "kestrova-20051014.pdf");
  EXPECT_EQ(dialogs.calls[3].text, "保存しました: " + pdf);
  std::vector<std::vector<testing::PdfWord>> lines = testing::PdfLines(pdf);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].front().text.rfind("検索日：2005/10/14", 0), 0u);
  EXPECT_EQ(lines[2][1].text, "1301");

  std::string nowhere = dir.path() + "missing/list.pdf";
  dialogs.fileAnswers = {nowhere};
  window->Command1[0]->click();
  ASSERT_EQ(dialogs.calls.size(), 7u);
  EXPECT_EQ(dialogs.calls[5].preset, dir.path() + "kestrova-20051014.pdf");
  EXPECT_EQ(dialogs.calls[6].text, "ファイルに書き込めません: " + nowhere);
}

TEST_F(ResultWindowTest, FundButtonRegistersTheRowsInDisplayOrder) {
  Open();
  ClickHeader(5);
  dialogs.inputAnswers = {"7", "2"};
  window->Command1[1]->click();
  ASSERT_EQ(dialogs.calls.size(), 3u);
  EXPECT_EQ(dialogs.calls[1].text, "マイファンド7番の何番目から登録しますか？(1-999)");
  EXPECT_EQ(dialogs.calls[2].text, "登録しました。");
  std::ifstream in("INPTMP7", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), FundRecordOffset(5) + kFundRecordSize);
  std::vector<float> fields;  // code, date and close of slots 2 to 5
  for (int slot = 2; slot <= 5; ++slot) {
    for (std::size_t field = 0; field < 3; ++field) {
      fields.push_back(0);
      std::memcpy(&fields.back(), bytes.data() + FundRecordOffset(slot) + 4 * field, 4);
    }
  }
  EXPECT_EQ(fields, (std::vector<float>{1333, 51014, 650, 1332, 51014, 350, 1301, 51014, 750, 1334, 51014, 1200}));
}

TEST_F(ResultWindowTest, MissingResultFileGivesAnEmptyList) {
  std::remove(ResultFilePath(ws.DataDir).c_str());
  Open();
  EXPECT_EQ(window->Label1->text(), "検索結果がありません。");
  EXPECT_EQ(grid->Rows(), 1);
  ClickHeader(1);
  SendKey(grid, Qt::Key_Delete);
  EXPECT_EQ(grid->Rows(), 1);
}

// A stock at 200000 yen goes from the screening run's file into the grid as plain digits, and its
// cells sort by value among the smaller prices.
TEST_F(ResultWindowTest, PricesAboveOneHundredThousandStayPlainDecimals) {
  std::vector<PriceRecord> pricey(kSlots);  // falls by 500 a slot to 200000 on slot 250, then rises by 1000
  for (int slot = 1; slot <= kSlots; ++slot) {
    pricey[slot - 1] =
        testing::FlatBar(static_cast<float>(slot <= 250 ? 200000 + 500 * (250 - slot) : 200000 + 1000 * (slot - 250)));
  }
  ASSERT_TRUE(WritePriceFile(ws.DataDir, kDaily, 1400, pricey));
  ASSERT_TRUE(WriteStockTable(ws.DataDir, {1301, 1333, 1400}));
  ASSERT_TRUE(WriteNameFiles(ws.DataDir, {{1301, "極洋"}, {1333, "マルハニチロ"}, {1400, "高値株"}}));
  ASSERT_TRUE(LoadCalendar(ws.DataDir, kDaily, ws.calendar));
  ws.CursorX = 230;
  ASSERT_TRUE(ScreeningRun(ws, {}).status);
  std::optional<std::string> file = ReadWholeFile(ResultFilePath(ws.DataDir));
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->substr(file->size() - 9), ",200000\r\n");

  Open();
  EXPECT_EQ(Column(3), (std::vector<std::string>{"750", "650", "200000"}));
  EXPECT_EQ(Column(4)[2], "250000");  // slot 300, the last of the window
  EXPECT_EQ(Column(5)[2], "50000");
  ClickHeader(3);
  EXPECT_EQ(Column(3), (std::vector<std::string>{"200000", "750", "650"}));
  ClickHeader(4);
  EXPECT_EQ(Column(4), (std::vector<std::string>{"749", "800", "250000"}));
}

// A double click is press, release, double click and release: on a header it sorts once, on a data
// row it opens the chart and sorts nothing.
TEST_F(ResultWindowTest, DoubleClickSortsOnceOnAHeaderAndOpensTheChartOnARow) {
  Open();
  DoubleClickAt(grid->horizontalHeader()->viewport(), testing::HeaderPoint(grid, 3));
  EXPECT_EQ(Column(3), (std::vector<std::string>{"1200", "750", "650", "350"}));
  EXPECT_EQ(window->SortFLg, 1);
  std::unique_ptr<frmResChart> chart(window->ChartWindow());
  ClickHeader(3);  // the next single click still sorts, the other way
  EXPECT_EQ(Column(3), (std::vector<std::string>{"350", "650", "750", "1200"}));
  EXPECT_EQ(window->SortFLg, 0);

  chart.reset();
  DoubleClickAt(grid->viewport(), CellPoint(2, 1));
  chart.reset(window->ChartWindow());
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->ChartCode, 1333);  // the row double-clicked, 650
  EXPECT_EQ(Column(3), (std::vector<std::string>{"350", "650", "750", "1200"}));
  EXPECT_EQ(window->SortFLg, 0);
}

// The search's list and a second list of another day open side by side: each hands over, prints and
// marks its own day, and the values the search's list published stay as it left them.
TEST_F(ResultWindowTest, TwoListsOpenAtOnceKeepTheirOwnDay) {
  Open();
  int32_t otherDate = ws.calendar.CalendarDate[200];
  std::string otherFile = dir.path() + "day.csv";
  ASSERT_TRUE(WriteResultFileAt(otherFile, otherDate, {{1, 1332, "日本水産", 300}}));
  frmResult other(ws, nullptr, &dialogs);
  other.SetResultFile(otherFile);
  other.Load();
  EXPECT_EQ(other.SearchSlot(), 200);
  EXPECT_EQ(window->SearchSlot(), 250);
  EXPECT_EQ(ws.ResultSearchDate, 20051014);
  EXPECT_EQ(ws.ResultSearchSlot, 250);

  dialogs.inputAnswers = {"7", "1", "8", "1"};
  window->Command1[1]->click();
  other.Command1[1]->click();
  EXPECT_EQ(FundFields("INPTMP7", 1), (std::vector<float>{1301, 51014, 750}));
  EXPECT_EQ(FundFields("INPTMP8", 1), (std::vector<float>{1332, static_cast<float>(otherDate - 20000000), 300}));
  EXPECT_EQ(PrintedWords("search")[0].front().text.rfind("検索日：2005/10/14", 0), 0u);

  // Each chart marks its list's day in magenta, at a third into the day's candle.
  auto markedSlots = [](frmResult& list) {
    DoubleClickAt(list.MSFlexGrid1->viewport(), list.MSFlexGrid1->CellRect(1, 1).center());
    std::unique_ptr<frmResChart> chart(list.ChartWindow());
    chart->resize(2000, 600);
    std::vector<int> marked;
    const QImage& image = chart->Picture1->Image();
    for (int slot = kSlots - kChartLookback; slot <= kSlots; ++slot) {
      int x =
          chart->Picture1->PixelPoint(ChartSlotX(slot, kSlots - kChartLookback) + kChartSlotWidth / 3, 0).toPoint().x();
      if (image.pixelColor(x, image.height() - 2) == QColor(255, 0, 255)) marked.push_back(slot);
    }
    return marked;
  };
  EXPECT_EQ(markedSlots(other), std::vector<int>{200});
  EXPECT_EQ(markedSlots(*window), std::vector<int>{250});
}

TEST_F(ResultWindowTest, RestoringAMinimisedListLaysTheGridOutAgain) {
  Open();
  window->resize(700, 400);
  window->setWindowState(Qt::WindowMinimized);
  grid->setGeometry(0, 0, 10, 10);  // as the window system may leave it
  window->resize(600, 300);
  EXPECT_EQ(grid->geometry(), QRect(0, 0, 10, 10));  // nothing is laid out while minimised
  window->setWindowState(Qt::WindowNoState);
  EXPECT_EQ(grid->geometry(), QRect(0, Twips(480), 600, 300 - Twips(480) - NoteSpace()));
}

}  // namespace
}  // namespace kestrova
