#include "ui/frm_res_chart.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "data/calendar.h"
#include "data/data_writer.h"
#include "data/formats.h"
#include "data/result_file.h"
#include "picture_text.h"
#include "support/fixture.h"
#include "support/temp_dir.h"
#include "ui/chart_settings.h"
#include "ui/frm_result.h"
#include "ui/platform/desktop.h"
#include "ui/platform/flex_grid.h"
#include "ui/platform/picture_box.h"
#include "ui/stock_chart.h"
#include "ui_events.h"
#include "ui_market.h"

namespace kestrova {
namespace {

using testing::SendKey;
using testing::SendMouse;
using testing::TempDir;

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kMagenta(255, 0, 255);
const QColor kGrey(128, 128, 128);
const QColor kBlack(0, 0, 0);

void Check(const Status& status) {
  if (!status) throw std::runtime_error(status.message());
}

// `count` stored dates (yymmdd) from `first` on, `step` days apart.
std::vector<float> StepCalendar(int32_t first, int step, int count) {
  using namespace std::chrono;
  sys_days day =
      year_month_day{year{first / 10000}, month{unsigned(first / 100 % 100)}, std::chrono::day{unsigned(first % 100)}};
  std::vector<float> stored;
  for (int i = 0; i < count; ++i, day += days{step}) {
    year_month_day ymd{day};
    stored.push_back(static_cast<float>((int(ymd.year()) % 100) * 10000 + int(unsigned(ymd.month())) * 100 +
                                        int(unsigned(ymd.day()))));
  }
  return stored;
}

int MonthAt(const std::vector<float>& calendar, int slot) { return static_cast<int>(calendar[slot - 1]) / 100 % 100; }

// The first slot after `from` where the month becomes `month`.
int MonthChangeSlot(const std::vector<float>& calendar, int from, int month) {
  for (int slot = from + 1;; ++slot) {
    if (MonthAt(calendar, slot) == month && MonthAt(calendar, slot - 1) != month) return slot;
  }
}

// The volume pane of the chart as drawn: where the picture's scale puts it.
VolumeLayout PaneOf(const frmResChart& chart, const BarSeries& bars) {
  PriceScale scale = ChartPriceRange(bars, ChartFirstSlot(bars.LastBar), static_cast<int>(bars.LastBar));
  return VolumePaneLayout(scale, QFontMetricsF(chart.Picture1->font()).height() / chart.Picture1->height());
}

// Every chart starts from the choices of a user who has made none.
void ForgetChartOptions() {
  std::error_code error;
  std::filesystem::remove(SettingsFilePath(), error);
}

// A double click on a cell of the row, made current first, as the user's first click would.
frmResChart* DoubleClickRow(frmResult* list, int row) {
  FlexGrid* grid = list->MSFlexGrid1;
  grid->SetSelection(row, 1, row, 1);
  SendMouse(grid->viewport(), QEvent::MouseButtonDblClick, grid->CellRect(row, 1).center(), Qt::LeftButton,
            Qt::LeftButton);
  return list->ChartWindow();
}

// Up candles (1000 to 1100) on even slots and down candles (1100 to 1000) on odd slots, high 1200 and
// low 900, from slot `first` to slot `last`.
std::vector<PriceRecord> AlternatingCandles(int first, int last) {
  std::vector<PriceRecord> records(kSlots);
  for (int slot = first; slot <= last; ++slot) {
    bool up = slot % 2 == 0;
    records[slot - 1] = {up ? 1000.0f : 1100.0f, 1200, 900, up ? 1100.0f : 1000.0f, 5000, 0};
  }
  return records;
}

// Daily bars from 2005-03-01 (January 2006 falls in the chart), weekly bars from 2000-01-07, 120
// monthly bars. Stock 1301 has alternating candles in every time frame, from slot 150 in the daily
// one; 1332 has flat daily bars only, 1333 daily bars only. The search day is slot 250.
class ChartWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetChartOptions();
    ws.DataDir = dir.path();
    daily = testing::WeekdayCalendar(20050301);
    Check(WriteCalendar(ws.DataDir, kDaily, daily));
    Check(WriteCalendar(ws.DataDir, kWeekly, StepCalendar(20000107, 7, kSlots)));
    Check(WriteCalendar(ws.DataDir, kMonthly, StepCalendar(19960115, 31, 120)));
    Check(WritePriceFile(ws.DataDir, kDaily, 1301, AlternatingCandles(150, kSlots)));
    Check(WritePriceFile(ws.DataDir, kWeekly, 1301, AlternatingCandles(1, kSlots)));
    Check(WritePriceFile(ws.DataDir, kMonthly, 1301, AlternatingCandles(1, 120)));
    Check(WritePriceFile(ws.DataDir, kDaily, 1332, testing::FlatSeries(2000)));
    Check(WritePriceFile(ws.DataDir, kDaily, 1333, testing::FlatSeries(500)));
    Check(WriteResultFile(ws.DataDir, 20000000 + static_cast<int32_t>(daily[kSearchSlot - 1]),
                          {{1, 1301, "極洋", 1100}, {2, 1332, "日本水産", 2000}, {3, 1333, "マルハニチロ", 500}}));
    list = new frmResult(ws);
    list->Load();
    grid = list->MSFlexGrid1;
  }
  void TearDown() override {
    delete chart;
    delete list;
    ForgetChartOptions();
  }

  void DoubleClickRow(int row) { chart = kestrova::DoubleClickRow(list, row); }
  // A big picture: 2 pixels per chart unit across.
  void OpenLarge(int row) {
    DoubleClickRow(row);
    ASSERT_NE(chart, nullptr);
    chart->resize(2000, 900);
  }

  const QImage& Image() const { return chart->Picture1->Image(); }
  QColor PixelAt(double x, double price) const {
    return Image().pixelColor(chart->Picture1->PixelPoint(x, price).toPoint());
  }
  int Column(double x) const { return chart->Picture1->PixelPoint(x, 0).toPoint().x(); }
  int Row(double price) const { return chart->Picture1->PixelPoint(0, price).toPoint().y(); }
  // The colours in a column of pixels between two prices.
  std::vector<QColor> ColumnColors(double x, double fromPrice, double toPrice) const {
    std::vector<QColor> colors;
    for (int y = Row(fromPrice); y <= Row(toPrice); ++y) colors.push_back(Image().pixelColor(Column(x), y));
    return colors;
  }
  int CountPixels(const QColor& color) const {
    int count = 0;
    for (int y = 0; y < Image().height(); ++y) {
      for (int x = 0; x < Image().width(); ++x) count += Image().pixelColor(x, y) == color ? 1 : 0;
    }
    return count;
  }
  // The first up-candle slot from `from` on whose month is that of the slots around it, so that no
  // month divider runs through it or the down candle after it.
  int UpSlotInMidMonth(int from) const {
    for (int slot = from;; ++slot) {
      if (slot % 2 == 0 && MonthAt(daily, slot - 1) == MonthAt(daily, slot + 2)) return slot;
    }
  }
  std::string LabelText() const { return chart->Label1->text().toStdString(); }

  static constexpr int kSearchSlot = 250;
  static constexpr int kFirst = 115;  // LastBar 300
  TempDir dir;
  Workspace ws;
  std::vector<float> daily;
  frmResult* list = nullptr;
  FlexGrid* grid = nullptr;
  frmResChart* chart = nullptr;
};

TEST_F(ChartWindowTest, DoubleClickOpensTheDailyChartOfTheCurrentRowAndThenOnlyRaisesIt) {
  DoubleClickRow(1);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->windowTitle(), "チャート");
  EXPECT_TRUE(chart->isVisible());
  EXPECT_TRUE(chart->Option1[0]->isChecked());
  EXPECT_EQ(ws.TimeFrame, kDaily);
  EXPECT_EQ(chart->ChartRow, 1);
  EXPECT_EQ(chart->ChartCode, 1301);
  EXPECT_EQ(LabelText(), "1301" + grid->TextMatrix(1, 2).toStdString());
  EXPECT_EQ(ws.bars.CurrentCode, 1301);
  grid->SetSelection(2, 1, 2, 1);
  SendMouse(grid->viewport(), QEvent::MouseButtonDblClick, grid->CellRect(2, 1).center(), Qt::LeftButton,
            Qt::LeftButton);
  EXPECT_EQ(list->ChartWindow(), chart);
  EXPECT_EQ(chart->ChartCode, 1301);  // the chart follows the row at its next redraw
  chart->resize(1000, 600);
  EXPECT_EQ(chart->ChartCode, 1332);
}

// The keys are the window's, whichever control has the focus: the option buttons keep no arrows.
TEST_F(ChartWindowTest, KeysStepThroughTheListChooseTheTimeFrameAndClose) {
  DoubleClickRow(1);
  ASSERT_NE(chart, nullptr);
  EXPECT_FALSE(chart->Command1[0]->isEnabled());  // greyed on the first row
  EXPECT_TRUE(chart->Command1[1]->isEnabled());
  struct Step {
    int key;
    int row;
  };
  const Step steps[] = {{Qt::Key_Right, 2}, {Qt::Key_PageDown, 3}, {Qt::Key_PageDown, 3},
                        {Qt::Key_Left, 2},  {Qt::Key_PageUp, 1},   {Qt::Key_Left, 1}};
  for (const Step& step : steps) {
    testing::TypeKey(chart->Option1[0], step.key);
    EXPECT_EQ(chart->ChartRow, step.row) << step.key;
    EXPECT_EQ(grid->Row(), step.row);
    EXPECT_EQ(chart->Command1[0]->isEnabled(), step.row > 1);
    EXPECT_EQ(chart->Command1[1]->isEnabled(), step.row < 3);
  }
  EXPECT_TRUE(chart->Option1[0]->isChecked());
  const std::pair<int, int16_t> frames[] = {{Qt::Key_W, kWeekly}, {Qt::Key_M, kMonthly}, {Qt::Key_D, kDaily}};
  for (auto [key, frame] : frames) {
    testing::TypeKey(chart->Command1[1], key);
    EXPECT_EQ(ws.TimeFrame, frame);
    EXPECT_TRUE(chart->Option1[frame - kDaily]->isChecked());
  }
  QPointer<frmResChart> open(chart);
  testing::TypeKey(chart->Picture1, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(open.isNull());
  chart = nullptr;
}

// Real clicks through the window system: after 前銘柄, 次銘柄 and the time frames the picture has the
// keys, so ↑ leaves the time frame alone and → steps to the next stock; Tab and Space still press them.
TEST_F(ChartWindowTest, KeysStayWithThePictureAfterEveryButton) {
  DoubleClickRow(1);
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(testing::Activate(chart));
  struct Case {
    QAbstractButton* button;
    int row;  // after the click; the → after it steps one further
    int16_t timeFrame;
  };
  const Case cases[] = {{chart->Command1[1], 2, kDaily},   {chart->Option1[1], 2, kWeekly},
                        {chart->Command1[1], 3, kWeekly},  {chart->Option1[2], 3, kMonthly},
                        {chart->Command1[0], 2, kMonthly}, {chart->Option1[0], 2, kDaily}};
  for (const Case& c : cases) {
    testing::ClickThroughWindow(c.button);
    EXPECT_EQ(chart->ChartRow, c.row) << c.button->text().toStdString();
    EXPECT_EQ(ws.TimeFrame, c.timeFrame);
    EXPECT_EQ(chart->focusWidget(), chart->Picture1) << c.button->text().toStdString();
    testing::PressKey(chart, Qt::Key_Up);
    EXPECT_EQ(ws.TimeFrame, c.timeFrame);
    testing::PressKey(chart, c.row < 3 ? Qt::Key_Right : Qt::Key_Left);
    EXPECT_EQ(chart->ChartRow, c.row < 3 ? c.row + 1 : c.row - 1);
    testing::PressKey(chart, c.row < 3 ? Qt::Key_Left : Qt::Key_Right);
  }
  testing::PressKey(chart, Qt::Key_Tab);
  ASSERT_NE(chart->focusWidget(), chart->Picture1);
  for (int tabs = 0; tabs < 8 && chart->focusWidget() != chart->Command1[0]; ++tabs)
    testing::PressKey(chart, Qt::Key_Tab);
  ASSERT_EQ(chart->focusWidget(), chart->Command1[0]);
  testing::PressKey(chart, Qt::Key_Space);
  EXPECT_EQ(chart->ChartRow, 1);
  EXPECT_EQ(chart->focusWidget(), chart->Picture1);
}

// The readout of the bar under the pointer, and Shift with the arrows from there; the drawing under
// it stays as it was and no control moves.
TEST_F(ChartWindowTest, CrosshairReadsTheBarUnderThePointerAndFollowsShiftArrows) {
  OpenLarge(1);
  QImage drawing = Image();
  QList<QRect> controls;
  for (QWidget* control : {static_cast<QWidget*>(chart->Label1), static_cast<QWidget*>(chart->Frame1),
                           static_cast<QWidget*>(chart->Command1[0]), static_cast<QWidget*>(chart->Picture1)}) {
    controls << control->geometry();
  }
  QPoint over = chart->Picture1->PixelPoint(ChartSlotX(kSearchSlot, kFirst) + 1, 1000).toPoint();
  SendMouse(chart->Picture1, QEvent::MouseMove, over, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(chart->ReadoutSlot(), kSearchSlot);
  EXPECT_TRUE(chart->Readout->isVisible());
  std::string date = FormatDateSlashes(ws.calendar.CalendarDate[kSearchSlot]);
  EXPECT_EQ(chart->Readout->Text().toStdString(),
            date + " 始 1000 高 1200 安 900 終 1100 出来高 5000 検索日終値比 +0.00%");
  // On the screen the crosshair runs through the candle's wick and the pointer's height.
  QImage shown = chart->Picture1->grab().toImage();
  int wick = Column(ChartSlotX(kSearchSlot, kFirst) + kChartSlotWidth / 2);
  auto crosshairPixels = [&shown](QPoint from, QPoint step, int count) {
    int pixels = 0;
    for (int i = 0; i < count; ++i, from += step) pixels += shown.pixelColor(from) == QColor(96, 96, 96);
    return pixels;
  };
  EXPECT_GT(crosshairPixels(QPoint(wick, 0), QPoint(0, 1), shown.height()), shown.height() / 4);
  EXPECT_GT(crosshairPixels(QPoint(0, over.y()), QPoint(1, 0), shown.width()), shown.width() / 4);
  testing::TypeKey(chart->Option1[0], Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(chart->ReadoutSlot(), kSearchSlot + 1);
  EXPECT_NE(chart->Readout->Text().indexOf("終 1000 出来高 5000 検索日終値比 -9.09%"), -1);
  EXPECT_EQ(chart->ChartRow, 1);  // Shift steps the readout, not the stock
  EXPECT_TRUE(chart->Picture1->rect().contains(chart->Readout->TextRect()));
  EXPECT_EQ(Image(), drawing);
  QList<QRect> after;
  for (QWidget* control : {static_cast<QWidget*>(chart->Label1), static_cast<QWidget*>(chart->Frame1),
                           static_cast<QWidget*>(chart->Command1[0]), static_cast<QWidget*>(chart->Picture1)}) {
    after << control->geometry();
  }
  EXPECT_EQ(after, controls);
  testing::TypeKey(chart->Option1[0], Qt::Key_W);  // a new drawing hides it
  EXPECT_FALSE(chart->Readout->isVisible());
}

TEST_F(ChartWindowTest, AListBuiltAnewAdoptsTheOpenChart) {
  QWidget main;  // owns both windows, as the main window does
  delete list;
  list = new frmResult(ws, &main);
  list->Load();
  grid = list->MSFlexGrid1;
  DoubleClickRow(1);
  frmResChart* open = chart;
  delete list;
  list = new frmResult(ws, &main);
  list->Load();
  grid = list->MSFlexGrid1;
  DoubleClickRow(2);
  EXPECT_EQ(chart, open);
  chart->resize(900, 500);
  EXPECT_EQ(chart->ChartCode, 1332);
  list = nullptr;
  chart = nullptr;
}

TEST_F(ChartWindowTest, DailyChartDrawsHollowRedAndFilledBlueCandlesTheSearchDayAndDividers) {
  OpenLarge(1);
  EXPECT_EQ(chart->Picture1->geometry(), QRect(0, Twips(840), 2000, 900 - Twips(840)));
  float x = ChartSlotX(UpSlotInMidMonth(200), kFirst);
  EXPECT_EQ(PixelAt(x, 1050), kRed);                                 // the body's left edge
  EXPECT_EQ(PixelAt(x + 1.25, 1050), chart->Picture1->BackColor());  // hollow, the wick broken by it
  EXPECT_EQ(PixelAt(x + 2.5, 1050), chart->Picture1->BackColor());
  EXPECT_EQ(PixelAt(x + 2.5, 1150), kRed);    // the wick above
  EXPECT_EQ(PixelAt(x + 2.5, 950), kRed);     // and below
  EXPECT_EQ(PixelAt(x + 6.25, 1050), kBlue);  // the next slot's body is filled
  EXPECT_EQ(PixelAt(x + 7.5, 1150), kBlue);
  EXPECT_EQ(PixelAt(x + 7.5, 950), kBlue);
  // Slots 115..149 hold no prices: no candle, and the scale comes from the others (1200 x 1.05, 900 x 0.95).
  EXPECT_EQ(PixelAt(ChartSlotX(130, kFirst) + 2.5, 1050), chart->Picture1->BackColor());
  EXPECT_EQ(ws.bars.LastBar, 300);

  float marker = ChartSlotX(kSearchSlot, kFirst) + kChartSlotWidth / 3;
  EXPECT_EQ(PixelAt(marker, 870), kMagenta);
  EXPECT_EQ(PixelAt(marker, 1050), kMagenta);  // over the candle
  int lineHeight = chart->Picture1->fontMetrics().height();
  int dateInk = 0;
  for (int y = lineHeight; y < 2 * lineHeight; ++y) {
    for (int px = Column(marker) - 60; px < Column(ChartSlotX(kSearchSlot, kFirst)); ++px) {
      dateInk += qGray(Image().pixel(px, y)) < 100 ? 1 : 0;
    }
  }
  EXPECT_GT(dateInk, 10);  // its date yy/mm/dd, one line below the top edge

  // Above the highs: a black dotted month divider, and in January a grey one over it.
  std::vector<QColor> month = ColumnColors(ChartSlotX(MonthChangeSlot(daily, kFirst, 11), kFirst) + 2.5, 1245, 1205);
  EXPECT_GT(std::count(month.begin(), month.end(), kBlack), 3);
  EXPECT_GT(std::count(month.begin(), month.end(), chart->Picture1->BackColor()), 3);
  std::vector<QColor> year = ColumnColors(ChartSlotX(MonthChangeSlot(daily, kFirst, 1), kFirst) + 2.5, 1245, 1205);
  EXPECT_GT(std::count(year.begin(), year.end(), kGrey), 3);
  EXPECT_EQ(std::count(year.begin(), year.end(), kBlack), 0);
  // A price grid line at 1000 runs from the left edge.
  EXPECT_EQ(Image().pixelColor(1, Row(1000)), kBlack);
}

TEST_F(ChartWindowTest, RestoringFromMinimisedRedrawsAsAResizeDoes) {
  OpenLarge(1);
  QImage drawn = Image();
  chart->setWindowState(Qt::WindowMinimized);
  chart->Picture1->Cls();
  chart->setWindowState(Qt::WindowNoState);
  EXPECT_EQ(Image(), drawn);
  grid->SetSelection(2, 1, 2, 1);  // the chart takes the list's current row, as at a resize
  chart->setWindowState(Qt::WindowMinimized);
  chart->setWindowState(Qt::WindowNoState);
  EXPECT_EQ(chart->ChartCode, 1332);
  EXPECT_EQ(LabelText().substr(0, 4), "1332");
}

TEST_F(ChartWindowTest, TimeFramesSwitchTheCalendarAndOnlyTheDailyChartMarksTheSearchDay) {
  OpenLarge(1);
  EXPECT_GT(CountPixels(kMagenta), 0);
  chart->Option1[1]->click();
  EXPECT_EQ(ws.TimeFrame, kWeekly);
  EXPECT_EQ(ws.calendar.CalendarDate[1], 20000107);
  EXPECT_EQ(CountPixels(kMagenta), 0);
  EXPECT_GT(CountPixels(kRed), 0);
  EXPECT_GT(CountPixels(kBlue), 0);
  // Weekly: a grey divider where the month becomes 3, none where it becomes 4.
  std::vector<float> weekly = StepCalendar(20000107, 7, kSlots);
  std::vector<QColor> march = ColumnColors(ChartSlotX(MonthChangeSlot(weekly, kFirst, 3), kFirst) + 2.5, 1245, 1205);
  EXPECT_GT(std::count(march.begin(), march.end(), kGrey), 3);
  std::vector<QColor> april = ColumnColors(ChartSlotX(MonthChangeSlot(weekly, kFirst, 4), kFirst) + 2.5, 1245, 1205);
  EXPECT_EQ(std::count(april.begin(), april.end(), chart->Picture1->BackColor()), static_cast<long>(april.size()));

  // Monthly candles rising 3 % a month, so the early ones run down to the scale's bottom.
  std::vector<PriceRecord> rising(kSlots);
  for (int slot = 1; slot <= 120; ++slot) {
    float p = static_cast<float>(100 * std::pow(1.03, slot));
    rising[slot - 1] = {p, p * 1.1f, p * 0.9f, p * 1.05f, 5000, 0};
  }
  Check(WritePriceFile(ws.DataDir, kMonthly, 1301, rising));
  chart->resize(600, 300);
  chart->Option1[2]->click();
  EXPECT_EQ(ws.TimeFrame, kMonthly);
  EXPECT_EQ(ws.bars.LastBar, 120);
  EXPECT_EQ(CountPixels(kMagenta), 0);
  EXPECT_GT(CountPixels(kGrey), 0);  // year dividers only
  // The year labels stand in a band of their own below the lowest wick: no candle runs through them.
  int yearLabels = 0;
  for (const QRect& text : chart->Picture1->PrintedRects()) {
    if (text.bottom() < chart->Picture1->height() - 2 || !chart->Picture1->rect().contains(text)) continue;
    ++yearLabels;
    for (int y = text.top(); y <= text.bottom(); ++y) {
      for (int x = text.left(); x <= text.right(); ++x) {
        QColor pixel = Image().pixelColor(x, y);
        ASSERT_TRUE(pixel != kRed && pixel != kBlue) << x << "," << y;
      }
    }
  }
  EXPECT_GE(yearLabels, 5);

  chart->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(list->ChartWindow(), nullptr);
  EXPECT_EQ(ws.TimeFrame, kMonthly);  // stays switched after the chart is closed
  DoubleClickRow(1);
  EXPECT_EQ(ws.TimeFrame, kDaily);
  EXPECT_TRUE(chart->Option1[0]->isChecked());
}

TEST_F(ChartWindowTest, PreviousAndNextStepThroughTheListAndStopAtItsEnds) {
  DoubleClickRow(1);
  chart->Command1[0]->click();  // already on the first row
  EXPECT_EQ(chart->ChartRow, 1);
  chart->Command1[1]->click();
  EXPECT_EQ(chart->ChartRow, 2);
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(chart->ChartCode, 1332);
  EXPECT_EQ(ws.bars.CurrentCode, 1332);
  EXPECT_EQ(LabelText().substr(0, 4), "1332");
  chart->Command1[1]->click();
  chart->Command1[1]->click();  // already on the last row
  EXPECT_EQ(chart->ChartRow, 3);
  EXPECT_EQ(grid->Row(), 3);
  chart->Command1[0]->click();
  EXPECT_EQ(chart->ChartRow, 2);
  EXPECT_EQ(grid->Row(), 2);
}

TEST_F(ChartWindowTest, TimeFrameWithoutPricesDrawsTheDateAxisAndANote) {
  OpenLarge(3);
  ASSERT_EQ(chart->ChartCode, 1333);
  chart->Option1[1]->click();          // 1333 has no weekly file
  EXPECT_EQ(ws.bars.AdjHigh[300], 0);  // LastBar keeps the 300 of the daily bars
  EXPECT_EQ(CountPixels(kRed) + CountPixels(kBlue), 0);
  EXPECT_GT(CountPixels(kGrey), 0);  // the year dividers of the weekly calendar
  int noteInk = 0;
  for (int y = Image().height() / 2 - 10; y < Image().height() / 2 + 10; ++y) {
    for (int x = 900; x < 1100; ++x) noteInk += qGray(Image().pixel(x, y)) < 100 ? 1 : 0;
  }
  EXPECT_GT(noteInk, 20);
}

TEST_F(ChartWindowTest, EmptiedRowOrClosedListKeepsTheLastStock) {
  OpenLarge(2);
  grid->SetSelection(1, 1, 3, 7);
  SendKey(grid, Qt::Key_Delete);  // every row goes; the last one is emptied
  ASSERT_EQ(grid->TextMatrix(1, 1), "");
  chart->Option1[1]->click();
  EXPECT_EQ(chart->ChartCode, 1332);
  EXPECT_EQ(LabelText().substr(0, 4), "1332");
  chart->Command1[0]->click();
  chart->Command1[1]->click();
  EXPECT_EQ(chart->ChartCode, 1332);

  delete list;
  list = nullptr;
  chart->Option1[0]->click();
  chart->Command1[0]->click();
  chart->Command1[1]->click();
  chart->resize(800, 500);
  EXPECT_EQ(chart->ChartCode, 1332);
  EXPECT_EQ(ws.bars.CurrentCode, 1332);
  EXPECT_EQ(ws.TimeFrame, kDaily);
}

TEST_F(ChartWindowTest, ChartOpenedOnAnEmptiedRowStaysBlank) {
  grid->SetSelection(1, 1, 3, 7);
  SendKey(grid, Qt::Key_Delete);
  DoubleClickRow(1);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->ChartRow, 0);
  EXPECT_EQ(LabelText(), "");
  chart->Command1[1]->click();
  EXPECT_EQ(CountPixels(chart->Picture1->BackColor()), Image().width() * Image().height());
}

TEST_F(ChartWindowTest, AStepAfterDeletionsBeyondTheChartRowLandsOnTheLastRow) {
  DoubleClickRow(3);
  grid->SetSelection(2, 1, 3, 7);
  SendKey(grid, Qt::Key_Delete);
  ASSERT_EQ(grid->Rows(), 2);
  chart->Command1[1]->click();
  EXPECT_EQ(chart->ChartRow, 3);
  chart->Command1[0]->click();
  EXPECT_EQ(chart->ChartRow, 1);
  EXPECT_EQ(chart->ChartCode, 1301);
  EXPECT_EQ(grid->Row(), 1);
}

// V adds a pane of equal volume bars (every traded day of 1301 has 5000) under the candles, in their
// colours, clear of the year labels; V again gives back the drawing as it was.
TEST_F(ChartWindowTest, VTogglesTheVolumePaneUnderTheCandles) {
  OpenLarge(1);
  QImage plain = Image();
  testing::TypeKey(chart->Picture1, Qt::Key_V);
  ASSERT_TRUE(chart->Options().volume);
  VolumeLayout pane = PaneOf(*chart, ws.bars);
  double span = pane.paneTop - pane.paneBase;
  float x = ChartSlotX(UpSlotInMidMonth(200), kFirst);
  EXPECT_EQ(PixelAt(x + 2.5, pane.paneBase + 0.45 * span), kRed);
  EXPECT_EQ(PixelAt(x + 7.5, pane.paneBase + 0.45 * span), kBlue);
  EXPECT_EQ(PixelAt(x + 2.5, pane.paneBase + 0.95 * span), chart->Picture1->BackColor());  // above the highest bar
  EXPECT_EQ(PixelAt(x + 2.5, pane.paneTop), kGrey);                                        // the pane's upper edge
  EXPECT_EQ(PixelAt(ChartSlotX(130, kFirst) + 2.5, pane.paneBase + 0.45 * span), chart->Picture1->BackColor());
  EXPECT_EQ(PixelAt(x, 1050), kRed);       // the candles stay
  EXPECT_GT(Row(pane.paneTop), Row(900));  // below the lowest low
  for (const QRect& text : chart->Picture1->PrintedRects()) {
    if (text.bottom() < chart->Picture1->height() - 2) continue;  // a year label on the bottom edge
    EXPECT_GT(text.top(), Row(pane.paneBase) - 1);
  }
  testing::TypeKey(chart->Picture1, Qt::Key_V);
  EXPECT_FALSE(chart->Options().volume);
  EXPECT_EQ(Image(), plain);
}

// 1301 closes at 1100 on even slots and 1000 on odd ones from slot 150 on. By hand, on an even slot the
// 5-bar average is (3 x 1100 + 2 x 1000) / 5 = 1060, the 25-bar one (13 x 1100 + 12 x 1000) / 25 =
// 1052 and the 75-bar one (38 x 1100 + 37 x 1000) / 75 = 1050.666..., 1050.6666 in single precision;
// on an odd slot the 5-bar average is 1040.
TEST_F(ChartWindowTest, ATogglesTheMovingAveragesAsComputedByHand) {
  OpenLarge(1);
  testing::TypeKey(chart->Picture1, Qt::Key_A);
  ASSERT_TRUE(chart->Options().averages);
  const QColor orange(255, 128, 0);
  auto orangeNear = [&](double x, double price) {
    QPoint at = chart->Picture1->PixelPoint(x, price).toPoint();
    for (int dy = -2; dy <= 2; ++dy) {
      if (Image().pixelColor(at.x(), at.y() + dy) == orange) return true;
    }
    return false;
  };
  int even = UpSlotInMidMonth(200);
  EXPECT_TRUE(orangeNear(ChartSlotX(even, kFirst) + 2.5, 1060));
  EXPECT_TRUE(orangeNear(ChartSlotX(even + 1, kFirst) + 2.5, 1040));
  EXPECT_FALSE(orangeNear(ChartSlotX(even, kFirst) + 2.5, 1040));
  const QColor green(0, 160, 0), purple(128, 0, 192);
  EXPECT_GT(CountPixels(green), 0);
  EXPECT_GT(CountPixels(purple), 0);
  // No average before it has its bars: the 75-bar line starts at slot 224.
  EXPECT_NE(PixelAt(ChartSlotX(200, kFirst) + 2.5, 1050.67), purple);

  QPoint over = chart->Picture1->PixelPoint(ChartSlotX(kSearchSlot, kFirst) + 1, 1000).toPoint();
  SendMouse(chart->Picture1, QEvent::MouseMove, over, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(chart->Readout->Text().toStdString(),
            FormatDateSlashes(ws.calendar.CalendarDate[kSearchSlot]) +
                " 始 1000 高 1200 安 900 終 1100 出来高 5000 検索日終値比 +0.00% 平均5 1060 25 1052 75 1050.6666");
}

// The choices outlast the window: the next chart opens with them, and they are in the settings file.
TEST_F(ChartWindowTest, TheChoicesAreKeptForTheNextChart) {
  OpenLarge(1);
  testing::TypeKey(chart->Picture1, Qt::Key_A);
  testing::TypeKey(chart->Picture1, Qt::Key_V);
  chart->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(std::filesystem::exists(SettingsFilePath()));
  DoubleClickRow(2);
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->Options().volume);
  EXPECT_TRUE(chart->Options().averages);
  testing::TypeKey(chart->Picture1, Qt::Key_V);
  EXPECT_FALSE(ReadChartOptions().volume);
  EXPECT_TRUE(ReadChartOptions().averages);
}

// Seven years imported as a user imports them (ui_market.h), and the chart of 1301 opened from a list
// of one search on 2026/03/02.
class SevenYearChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetChartOptions();
    testing::ImportSevenYearMarket(dir.path());
    Check(ReadDataDir(ws.DataDir, dir.path() + "driver"));
    Check(WriteResultFile(ws.DataDir, 20260302, {{1, 1301, "極洋", 0}}));
    list = std::make_unique<frmResult>(ws);
    list->Load();
    chart = DoubleClickRow(list.get(), 1);
    ASSERT_NE(chart, nullptr);
    chart->resize(1600, 700);
  }
  void TearDown() override {
    delete chart;
    ForgetChartOptions();
  }

  // The two-digit years standing on the bottom edge, read off the picture from left to right.
  std::vector<std::string> YearLabels() const {
    const PictureBox& picture = *chart->Picture1;
    std::vector<QRect> places;
    for (const QRect& place : picture.PrintedRects()) {
      if (place.bottom() >= picture.height() - 2) places.push_back(place);
    }
    std::sort(places.begin(), places.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    std::vector<std::string> years;
    for (const QRect& place : places)
      years.push_back(testing::ReadPrintedText(picture, place, kGrey, testing::TwoDigitTexts()));
    return years;
  }

  static constexpr int kFirst = 115;  // LastBar 300 in every time frame
  TempDir dir;
  Workspace ws;
  std::unique_ptr<frmResult> list;
  frmResChart* chart = nullptr;
};

// The monthly calendar of seven years holds its months after 216 empty slots: the axis passes over them.
TEST_F(SevenYearChartTest, EveryTimeFrameShowsTheYearsItSpans) {
  struct Case {
    int option;
    std::vector<std::string> years;
  };
  const Case cases[] = {{2, {"20", "21", "22", "23", "24", "25", "26"}}, {1, {"23", "24", "25", "26"}}, {0, {"26"}}};
  for (const Case& c : cases) {
    testing::ClickThroughWindow(chart->Option1[c.option]);
    ASSERT_EQ(ws.TimeFrame, kDaily + c.option);
    EXPECT_EQ(YearLabels(), c.years) << c.option;
  }
  EXPECT_EQ(ws.bars.LastBar, 300);
}

// The loader fills the day 1301 did not trade from the day before, with volume 1; the readout says that
// no trade took place and tells no volume, the pointer over it as the Shift+arrow onto it.
TEST_F(SevenYearChartTest, ADayWithoutTradeSaysSoAndShowsNoVolume) {
  int slot = FindCalendarSlot(ws.calendar, testing::kNoTradeDay);
  ASSERT_GT(slot, kFirst);
  ASSERT_EQ(ws.bars.Volume[slot], 1);
  std::string expected =
      FormatDateSlashes(testing::kNoTradeDay) + " 売買なし 終 " + FormatShortestFloat(ws.bars.AdjClose[slot - 1]);
  QPoint over = chart->Picture1->PixelPoint(ChartSlotX(slot, kFirst) + 2.5, ws.bars.AdjClose[slot]).toPoint();
  SendMouse(chart->Picture1, QEvent::MouseMove, over, Qt::NoButton, Qt::NoButton);
  ASSERT_EQ(chart->ReadoutSlot(), slot);
  EXPECT_EQ(chart->Readout->Text().toStdString(), expected);
  ASSERT_TRUE(testing::Activate(chart));
  testing::PressKey(chart, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_NE(chart->Readout->Text().indexOf(" 出来高 "), -1);
  testing::PressKey(chart, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(chart->Readout->Text().toStdString(), expected);

  // The volume pane has no bar on that day; the day before has one.
  testing::PressKey(chart, Qt::Key_V);
  VolumeLayout pane = PaneOf(*chart, ws.bars);
  auto barPixels = [&](int barSlot) {
    int pixels = 0, x = chart->Picture1->PixelPoint(ChartSlotX(barSlot, kFirst) + 2.5, 0).toPoint().x();
    for (int y = chart->Picture1->PixelPoint(0, pane.paneTop).toPoint().y() + 1;
         y < chart->Picture1->PixelPoint(0, pane.paneBase).toPoint().y(); ++y) {
      QColor pixel = chart->Picture1->Image().pixelColor(x, y);
      pixels += pixel == kRed || pixel == kBlue ? 1 : 0;
    }
    return pixels;
  };
  EXPECT_EQ(barPixels(slot), 0);
  EXPECT_GT(barPixels(slot - 1), 0);
}

}  // namespace
}  // namespace kestrova
