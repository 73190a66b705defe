#include "ui/frm_kestrova.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <memory>

#include "data/calendar.h"
#include "data/data_writer.h"
#include "data/directory_lock.h"
#include "data/file_io.h"
#include "data/formats.h"
#include "data/import_marker.h"
#include "data/result_file.h"
#include "demo/demo_mark.h"
#include "main_window_fixture.h"
#include "scripted_dialogs.h"
#include "support/fixture.h"
#include "support/limited_run.h"
#include "support/temp_dir.h"
#include "ui/breadth_chart.h"
#include "ui/data_reading.h"
#include "ui/frm_kensho.h"
#include "ui/frm_res_chart.h"
#include "ui/frm_result.h"
#include "ui/frm_wait.h"
#include "ui/platform/flex_grid.h"
#include "ui/platform/picture_box.h"
#include "ui/program_help.h"
#include "ui_events.h"
#include "ui_market.h"

namespace kestrova {
namespace {

using testing::ScopedCurrentDir;
using testing::ScriptedDialogs;
using testing::SendKey;
using testing::SendMouse;
using testing::TempDir;

class MainWindowTest : public testing::MainWindowFixture {
 protected:
  PictureBox* Chart() const { return window->Picture1[0]; }
  QString LabelText() const { return window->Label1->text(); }
  QPoint PixelOf(double x, double y) const { return Chart()->PixelPoint(x, y).toPoint(); }
  // Moves the pointer over the chart to chart x with the given buttons held.
  void MovePointer(double x, Qt::MouseButtons buttons) {
    SendMouse(Chart(), QEvent::MouseMove, PixelOf(x, 100), Qt::NoButton, buttons);
  }
  std::string SlotLabel(int slot, const char* ratio) const {
    return FormatDateSlashes(ws.calendar.CalendarDate[slot]) + " " + ratio;
  }
};

TEST_F(MainWindowTest, DrawsTheRatioWithTheCursorOnTheLastBar) {
  EXPECT_EQ(window->ChartTop, static_cast<float>(150 * 1.05));
  EXPECT_EQ(window->ChartBottom, static_cast<float>(80 * 0.95));
  EXPECT_EQ(ws.CursorX, 280);
  EXPECT_EQ(LabelText().toStdString(), "2005/12/23 80.00");
  EXPECT_EQ(Chart()->geometry(), QRect(0, 48, window->width(), window->height() - 48));
}

// The window system sends no resize when a minimised window comes back; the chart is drawn anew all
// the same.
TEST_F(MainWindowTest, RestoringFromMinimisedRedrawsTheChart) {
  window->resize(900, 500);
  QImage drawn = Chart()->Image();
  window->setWindowState(Qt::WindowMinimized);
  Chart()->Cls();
  ws.CursorX = 100;
  window->setWindowState(Qt::WindowNoState);
  EXPECT_EQ(Chart()->Image(), drawn);
  EXPECT_EQ(ws.CursorX, 280);
}

// While an import exchanges the data directory, the window waits for it with the wait window shown
// and its events handled, and then draws what it read.
TEST_F(MainWindowTest, WaitsForAnImportExchangingTheDirectoryWithTheWaitWindow) {
  window->resize(900, 500);
  QImage drawn = Chart()->Image();
  // The import holds the directory until the test has seen the wait window.
  testing::ChildGate exchanged;
  testing::CliChild importChild([this, &exchanged](std::ostream&, std::ostream& err) {
    DirectoryLock lock(ws.DataDir, true);
    lock.LockReplacing(true);
    err << "exchanging\n";
    exchanged.Wait();
    return 0;
  });
  EXPECT_TRUE(importChild.AwaitErr("exchanging\n"));
  QString shown;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      frmWait* wait = qobject_cast<frmWait*>(widget);
      if (wait && wait->isVisible() && shown.isEmpty()) {
        shown = wait->Label1->text();
        exchanged.Open();
      }
    }
  });
  look.start(10);
  Chart()->Cls();
  ws.CursorX = 100;
  window->resize(900, 500 + 1);
  window->resize(900, 500);
  look.stop();
  if (shown.isEmpty()) exchanged.Open();  // lets the import end when the window did not wait
  EXPECT_EQ(shown.toStdString(), kWaitForImportText);
  EXPECT_EQ(Chart()->Image(), drawn);
  EXPECT_EQ(ws.CursorX, 280);
  EXPECT_EQ(importChild.Finish().code, 0);
}

TEST_F(MainWindowTest, ChartPixelsShowSegmentsAndCursor) {
  window->resize(1500, 600);
  QImage image = Chart()->grab().toImage();
  auto pixel = [&](double x, double y) { return image.pixelColor(PixelOf(x, y)); };
  auto between = [](double a, double b) { return (a + b) / 2; };
  // Slot 258 to 259 falls from 118.5 to 115: filled blue.
  EXPECT_EQ(pixel(238.5, between(118.5, 115)), QColor(0, 0, 255));
  // Slot 220 to 221 stays at 150: a filled box of height 0.
  EXPECT_EQ(pixel(200.5, 150), QColor(0, 0, 255));
  // Slot 159 to 160 rises from 125 to 127.5: a red outline around the background.
  EXPECT_EQ(pixel(139, between(125, 127.5)), QColor(255, 0, 0));
  EXPECT_EQ(pixel(140, between(125, 127.5)), QColor(255, 0, 0));
  EXPECT_EQ(pixel(139.5, 127.5), QColor(255, 0, 0));
  EXPECT_EQ(pixel(139.5, between(125, 127.5)), Chart()->BackColor());
  // The cursor, magenta from the top to the bottom at x = 280.
  int cursorColumn = PixelOf(280, 0).x();
  for (int y : {1, image.height() / 2, image.height() - 2})
    EXPECT_EQ(image.pixelColor(cursorColumn, y), QColor(255, 0, 255));
  EXPECT_NE(image.pixelColor(cursorColumn - 3, image.height() / 2), QColor(255, 0, 255));
}

TEST_F(MainWindowTest, LeftButtonAloneMovesTheCursor) {
  MovePointer(100.4, Qt::LeftButton);
  EXPECT_EQ(ws.CursorX, 100);
  EXPECT_EQ(LabelText().toStdString(), SlotLabel(120, "100.00"));
  EXPECT_EQ(window->Line1->X1(), 100);
  for (Qt::MouseButtons buttons :
       {Qt::MouseButtons(Qt::RightButton), Qt::LeftButton | Qt::RightButton, Qt::MouseButtons(Qt::NoButton)}) {
    MovePointer(200, buttons);
    EXPECT_EQ(ws.CursorX, 100);
  }
}

TEST_F(MainWindowTest, ArrowKeysStepTheCursorAndTheLabelStaysOffTheChart) {
  struct Step {
    int key;
    float x;
    int labelSlot;
    const char* ratio;
  };
  MovePointer(1, Qt::LeftButton);
  const Step steps[] = {
      {Qt::Key_Left, 0, 20, "100.00"},  {Qt::Key_Left, -1, 20, "100.00"},  // off the chart: label kept
      {Qt::Key_Right, 0, 20, "100.00"}, {Qt::Key_Down, 10, 30, "100.00"},
      {Qt::Key_Up, 0, 20, "100.00"},    {Qt::Key_A, 0, 20, "100.00"},
  };
  for (const Step& step : steps) {
    SendKey(Chart(), step.key);
    EXPECT_EQ(ws.CursorX, step.x);
    EXPECT_EQ(LabelText().toStdString(), SlotLabel(step.labelSlot, step.ratio));
  }
  MovePointer(275, Qt::LeftButton);
  SendKey(Chart(), Qt::Key_Down);
  EXPECT_EQ(ws.CursorX, 285);
  EXPECT_EQ(LabelText().toStdString(), SlotLabel(295, "80.00"));
}

// A day that the import took in with only part of the market says so while the cursor is on it.
TEST_F(MainWindowTest, TheLabelMarksAPartialDay) {
  ASSERT_TRUE(WriteWholeFile(dir.path() + kImportMarkerName,
                             "index=stocks\nfunds=\n" + PartialDaysLine({ws.calendar.CalendarDate[120]})));
  window->DrawBreadthChart();
  MovePointer(100, Qt::LeftButton);
  EXPECT_EQ(LabelText().toStdString(), SlotLabel(120, "100.00") + "（一部の銘柄のみ）");
  SendKey(Chart(), Qt::Key_Right);
  EXPECT_EQ(LabelText().toStdString(), SlotLabel(121, "100.00"));
  EXPECT_LE(window->Label1->geometry().right(), window->width());
}

// A plain click places the cursor as a drag does; Home and End go to the first day a search takes and
// to the last day; F1 in any window lists the keys.
TEST_F(MainWindowTest, ClickHomeEndAndF1) {
  SendMouse(Chart(), QEvent::MouseButtonPress, PixelOf(150.4, 100), Qt::LeftButton, Qt::LeftButton);
  SendMouse(Chart(), QEvent::MouseButtonRelease, PixelOf(150.4, 100), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(ws.CursorX, 150);
  SendMouse(Chart(), QEvent::MouseButtonPress, PixelOf(40, 100), Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(ws.CursorX, 150);
  testing::TypeKey(Chart(), Qt::Key_Home);
  EXPECT_EQ(ws.CursorX, 81);
  EXPECT_EQ(LabelText().toStdString(), SlotLabel(101, "100.00"));
  testing::TypeKey(Chart(), Qt::Key_End);
  EXPECT_EQ(ws.CursorX, 280);
  EXPECT_EQ(LabelText().toStdString(), SlotLabel(300, "80.00"));

  window->Command1[1]->click();
  ASSERT_NE(window->ResultWindow(), nullptr);
  testing::TypeKey(window->ResultWindow()->MSFlexGrid1, Qt::Key_F1);
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].title, "キー操作");
  EXPECT_EQ(dialogs.calls[0].text, ShortcutListText());
}

// Real clicks and keys through the window system: whatever a button did (a box, a search, a list, the
// study), the next arrow key moves the cursor that the label shows.
TEST_F(MainWindowTest, KeysStayWithTheChartAfterEveryButton) {
  struct Case {
    const char* what;
    int button;
    float cursorX;
    std::deque<bool> answers;
  };
  const Case cases[] = {
      {"開始, refused", 0, 80, {}},  {"開始, cancelled", 0, 230, {false}},
      {"開始, run", 0, 230, {true}}, {"結果, list open", 1, 200, {}},
      {"検証", 2, 150, {}},          {"履歴", 3, 120, {}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(testing::Activate(window.get()));
    MovePointer(c.cursorX, Qt::LeftButton);
    dialogs.messageAnswers = c.answers;
    std::size_t boxes = dialogs.calls.size();
    testing::ClickThroughWindow(window->Command1[c.button]);
    EXPECT_EQ(dialogs.calls.size(), boxes + (c.button == 0 ? 1 : 0)) << c.what;
    EXPECT_EQ(window->focusWidget(), Chart()) << c.what;
    testing::PressKey(window.get(), Qt::Key_Right);
    EXPECT_EQ(ws.CursorX, c.cursorX + 1) << c.what;
    EXPECT_EQ(LabelText().toStdString(),
              CursorLabelText(ws.calendar, ws.BreadthRatio, static_cast<int>(c.cursorX) + 1 + kCursorOffset))
        << c.what;
  }
  EXPECT_NE(window->ResultWindow(), nullptr);
  EXPECT_NE(window->StudyWindow(), nullptr);
  EXPECT_NE(window->HistoryWindow(), nullptr);
}

// Tab still reaches every button and Space presses it; the chart takes the keys back after the press,
// and whenever the window is activated again.
TEST_F(MainWindowTest, TabReachesTheButtonsAndActivationGivesTheKeysBack) {
  ASSERT_TRUE(testing::Activate(window.get()));
  ASSERT_EQ(window->focusWidget(), Chart());
  const QWidget* order[] = {window->Command1[0], window->Command1[1], window->Command1[2], window->Command1[3],
                            Chart()};
  for (const QWidget* next : order) {
    testing::PressKey(window.get(), Qt::Key_Tab);
    EXPECT_EQ(window->focusWidget(), next);
  }
  testing::PressKey(window.get(), Qt::Key_Tab, Qt::ShiftModifier);
  testing::PressKey(window.get(), Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_EQ(window->focusWidget(), window->Command1[2]);
  testing::PressKey(window.get(), Qt::Key_Space);
  ASSERT_NE(window->StudyWindow(), nullptr);
  EXPECT_EQ(window->focusWidget(), Chart());

  window->Command1[1]->setFocus();
  ASSERT_TRUE(testing::Activate(window->StudyWindow()));
  ASSERT_TRUE(testing::Activate(window.get()));
  EXPECT_EQ(window->focusWidget(), Chart());
  testing::PressKey(window.get(), Qt::Key_Home);
  EXPECT_EQ(ws.CursorX, FirstSearchableCursorX());
}

// The generated demo says so in grey inside the chart, in the lower left where the line (at 100 there)
// leaves room; the caption stays.
TEST_F(MainWindowTest, TheDemoMarketSaysSoInACornerTheLineLeavesFree) {
  std::size_t texts = Chart()->PrintedRects().size();
  ASSERT_TRUE(WriteDemoMark(dir.path()));
  window->DrawBreadthChart();
  ASSERT_EQ(Chart()->PrintedRects().size(), texts + 1);
  QRect mark = Chart()->PrintedRects().back();
  EXPECT_TRUE(Chart()->rect().contains(mark));
  EXPECT_LT(mark.left(), 8);
  EXPECT_GT(mark.bottom(), Chart()->height() - 3);
  int greys = 0, fullGrey = 0;  // grey text smoothed against the background
  const QImage& image = Chart()->Image();
  for (int y = mark.top(); y <= mark.bottom(); ++y) {
    for (int x = mark.left(); x <= mark.right(); ++x) {
      QColor pixel = image.pixelColor(x, y);
      EXPECT_TRUE(pixel.red() == pixel.green() && pixel.green() == pixel.blue() && pixel.red() >= 128) << x << "," << y;
      greys += pixel.red() < 255;
      fullGrey += pixel.red() == 128;
    }
  }
  EXPECT_GT(greys, 50);
  EXPECT_GT(fullGrey, 0);
  EXPECT_EQ(window->windowTitle(), "Velmora");

  ASSERT_TRUE(WritePriceFile(dir.path(), kDaily, 1015, testing::FlatSeries(100, 1, 300, 999)));  // real quotes
  window->DrawBreadthChart();
  EXPECT_EQ(Chart()->PrintedRects().size(), texts);
}

// Ctrl+G in the main window opens the chart on a code typed in full-width digits; in the chart it
// opens the start of a name, chosen among the names that start so. A resize keeps the stock.
TEST_F(MainWindowTest, CtrlGOpensAnyStockByItsCodeOrTheStartOfItsName) {
  ASSERT_TRUE(testing::Activate(window.get()));
  dialogs.inputAnswers = {"１３３２"};
  testing::PressKey(window.get(), Qt::Key_G, Qt::ControlModifier);
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].title, "銘柄コードで開く");
  auto* chart = window->findChild<frmResChart*>();
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->isVisible());
  EXPECT_EQ(chart->ChartCode, 1332);
  EXPECT_EQ(chart->Label1->text().toStdString().substr(0, 4), "1332");
  EXPECT_EQ(ws.bars.CurrentCode, 1332);
  EXPECT_EQ(ws.TimeFrame, kDaily);

  ASSERT_TRUE(WriteNameFiles(dir.path(), {{1301, "極洋"}, {1332, "日本水産"}, {1333, "日本ハム"}}));
  dialogs.inputAnswers = {"日本"};
  dialogs.choiceAnswers = {1};
  ASSERT_TRUE(testing::Activate(chart));
  testing::PressKey(chart, Qt::Key_G, Qt::ControlModifier);
  ASSERT_EQ(dialogs.choices.size(), 1u);
  EXPECT_EQ(dialogs.choices[0], (std::vector<std::string>{"1332 日本水産", "1333 日本ハム"}));
  EXPECT_EQ(chart->ChartCode, 1333);
  EXPECT_EQ(ws.bars.CurrentCode, 1333);
  chart->resize(900, 500);
  EXPECT_EQ(chart->ChartCode, 1333);

  dialogs.inputAnswers = {"9999"};
  testing::PressKey(chart, Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(dialogs.calls.back().text, "「9999」に当たる銘柄は銘柄表にありません。");
  testing::PressKey(chart, Qt::Key_G, Qt::ControlModifier);  // cancelled
  EXPECT_EQ(chart->ChartCode, 1333);
  EXPECT_EQ(window->findChildren<frmResChart*>().size(), 1);
}

TEST_F(MainWindowTest, ResizePutsTheCursorBackOnTheLastBar) {
  MovePointer(50, Qt::LeftButton);
  window->resize(900, 500);
  EXPECT_EQ(ws.CursorX, 280);
  EXPECT_EQ(LabelText().toStdString(), "2005/12/23 80.00");
}

TEST_F(MainWindowTest, StartRefusesDaysWithoutEnoughHistory) {
  MovePointer(80, Qt::LeftButton);
  window->Command1[0]->click();
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].title, "検索不可：2005/03/18");
  EXPECT_EQ(dialogs.calls[0].text, "保有している過去データが足りないため、この日付では検索出来ません。");
  EXPECT_EQ(dialogs.calls[0].buttons, MessageButtons::kOk);
  EXPECT_EQ(window->ResultWindow(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(ResultFilePath(ws.DataDir)));
}

TEST_F(MainWindowTest, CancelledAnnouncementRunsNothingAndFocusesTheChart) {
  MovePointer(230, Qt::LeftButton);
  window->Command1[1]->setFocus();
  dialogs.messageAnswers = {false};
  window->Command1[0]->click();
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].title, "技術的反発検索：2005/10/14");
  EXPECT_EQ(dialogs.calls[0].text, "技術的な反発が期待できそうな銘柄を検索します。");
  EXPECT_EQ(dialogs.calls[0].buttons, MessageButtons::kOkCancel);
  EXPECT_EQ(window->focusWidget(), Chart());
  EXPECT_EQ(window->ResultWindow(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(ResultFilePath(ws.DataDir)));
}

TEST_F(MainWindowTest, ConfirmedSearchWritesTheResultAndListsIt) {
  MovePointer(230, Qt::LeftButton);
  dialogs.messageAnswers = {true};
  window->Command1[0]->click();
  ASSERT_EQ(dialogs.calls.size(), 1u);
  ResultFileContent content = ReadResultFile(ws.DataDir);
  ASSERT_TRUE(content.found);
  EXPECT_EQ(content.searchDate, 20051014);
  ASSERT_EQ(content.entries.size(), 2u);
  frmResult* result = window->ResultWindow();
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->isVisible());
  EXPECT_EQ(result->Label1->text(), "検索日：2005/10/14　合格銘柄数：2");
  FlexGrid* grid = result->MSFlexGrid1;
  ASSERT_EQ(grid->Rows(), 3);
  const char* expected[2][8] = {{"1", "1301", "", "750", "749", "-1", "05/10/17", "0"},
                                {"2", "1333", "", "650", "800", "150", "05/11/25", "29"}};
  for (int row = 1; row <= 2; ++row) {
    for (int col = 0; col < 8; ++col) {
      if (col == 2) continue;
      EXPECT_EQ(grid->TextMatrix(row, col), expected[row - 1][col]) << row << "," << col;
    }
  }
  EXPECT_TRUE(grid->TextMatrix(2, 2).startsWith("マルハニチロ"));
}

TEST_F(MainWindowTest, MissingStockTableOrNameFileIsShownInsteadOfTheList) {
  ASSERT_TRUE(WriteResultFile(ws.DataDir, 20051014, {{1, 1301, "極洋", 750}}));
  const std::optional<std::string> previous = ReadWholeFile(ResultFilePath(ws.DataDir));
  MovePointer(230, Qt::LeftButton);
  for (const char* removed : {"index1", "KARAURI.TBL"}) {
    std::filesystem::remove(dir.path() + removed);
    dialogs.calls.clear();
    dialogs.messageAnswers = {true};
    window->Command1[0]->click();
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_NE(dialogs.calls[1].text.find(std::string("を開けません: ") + dir.path() + removed), std::string::npos)
        << dialogs.calls[1].text;
    EXPECT_EQ(dialogs.calls[1].buttons, MessageButtons::kOk);
    EXPECT_EQ(window->ResultWindow(), nullptr);
    EXPECT_EQ(ReadWholeFile(ResultFilePath(ws.DataDir)), previous);
  }
}

TEST_F(MainWindowTest, ResultButtonBeforeAnySearchShowsAnEmptyList) {
  window->Command1[1]->click();
  frmResult* result = window->ResultWindow();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->Label1->text(), "検索結果がありません。");
  EXPECT_EQ(result->MSFlexGrid1->Rows(), 1);
  EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(MainWindowTest, ShowingTheOpenListOnlyRaisesItAndClosingDiscardsIt) {
  ASSERT_TRUE(WriteResultFile(ws.DataDir, 20051014, {{1, 1301, "極洋", 750}}));
  window->Command1[1]->click();
  frmResult* first = window->ResultWindow();
  first->MSFlexGrid1->SetTextMatrix(1, 3, "edited");
  window->Command1[1]->click();
  EXPECT_EQ(window->ResultWindow(), first);
  EXPECT_EQ(first->MSFlexGrid1->TextMatrix(1, 3), "edited");
  first->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window->ResultWindow(), nullptr);
  window->Command1[1]->click();
  EXPECT_EQ(window->ResultWindow()->MSFlexGrid1->TextMatrix(1, 3), "750");
}

// Seven imported years in monthly bars, as the chart window's 月足 leaves the time frame: the months
// are marked from the first one after the calendar's 216 empty slots on, and none among those.
TEST(MainWindowSevenYears, MonthlyAxisPassesOverTheEmptySlots) {
  TempDir dir;
  ScopedCurrentDir cwd(dir.path());
  testing::ImportSevenYearMarket(dir.path());
  Workspace ws;
  ScriptedDialogs dialogs;
  frmKestrova window(ws, dialogs);
  ASSERT_TRUE(window.Load());
  window.show();
  ws.TimeFrame = kMonthly;
  ASSERT_TRUE(LoadCalendar(ws.DataDir, ws.TimeFrame, ws.calendar));
  window.resize(1500, 600);
  PictureBox* chart = window.Picture1[0];
  const int firstMonth = 217;  // April 2019
  ASSERT_FALSE(SlotHoldsDate(ws.calendar, firstMonth - 1));
  ASSERT_EQ(ws.calendar.CalendarDate[firstMonth] / 100, 201904);
  int scaleLeft = chart->PixelPoint(kChartWidth - chart->TextWidth("300"), 0).toPoint().x();
  std::vector<QRect> digits;  // along the top edge, left of the scale's values
  for (const QRect& place : chart->PrintedRects()) {
    if (place.top() == 0 && place.right() < scaleLeft) digits.push_back(place);
  }
  // The months May 2019 to the one before the last bar, each from its own x on.
  ASSERT_EQ(digits.size(), static_cast<std::size_t>(300 - 1 - firstMonth));
  EXPECT_EQ(digits.front().left(), chart->PixelPoint(firstMonth + 1 - kCursorOffset, 0).toPoint().x());
  // A mark's line runs from the bottom to the top one unit left of its digits; none left of April 2019.
  const QImage& image = chart->Image();
  auto blackColumn = [&](double x) {
    int column = chart->PixelPoint(x, 0).toPoint().x();
    for (int y = 0; y < image.height(); ++y) {
      if (image.pixelColor(column, y) != QColor(Qt::black)) return false;
    }
    return true;
  };
  EXPECT_TRUE(blackColumn(firstMonth - kCursorOffset));
  for (double x = 0; x < firstMonth - kCursorOffset; ++x) EXPECT_FALSE(blackColumn(x)) << x;
}

TEST(MainWindowLoad, NamesTheMissingFile) {
  struct Case {
    const char* removed;
    const char* named;
  };
  const Case cases[] = {{"driver", "driver"}, {"date.day", "date.day"}, {"d/1/d1015", "d1015"}, {"d/1/d1004", "d1004"}};
  for (const Case& c : cases) {
    TempDir dir;
    ScopedCurrentDir cwd(dir.path());
    testing::WriteUiMarket(dir.path());
    std::filesystem::remove(dir.path() + c.removed);
    Workspace ws;
    ScriptedDialogs dialogs;
    frmKestrova window(ws, dialogs);
    Status status = window.Load();
    ASSERT_FALSE(status) << c.removed;
    EXPECT_NE(status.message().find(c.named), std::string::npos) << status.message();
  }
}

TEST(MainWindowLoad, ShortCalendarIsRefusedWithAMessageNamingIt) {
  TempDir dir;
  ScopedCurrentDir cwd(dir.path());
  testing::WriteUiMarket(dir.path());
  ASSERT_TRUE(WriteWholeFile(dir.path() + "date.day", "41101\r\n41102\r\n41103\r\n"));
  Workspace ws;
  ScriptedDialogs dialogs;
  frmKestrova window(ws, dialogs);
  EXPECT_EQ(window.Load().message(), "カレンダーファイルの日付が300個に足りません（3個）: " + dir.path() + "date.day");
}

}  // namespace
}  // namespace kestrova
