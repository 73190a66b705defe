// What must hold at every device pixel ratio. ctest runs these at ratio 1 with the other window tests
// and again at ratio 2 (QT_SCALE_FACTOR=2) as ui_hidpi_tests.

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>

#include "data/result_file.h"
#include "scripted_dialogs.h"
#include "support/temp_dir.h"
#include "ui/frm_kestrova.h"
#include "ui/frm_res_chart.h"
#include "ui/frm_result.h"
#include "ui/frm_wait.h"
#include "ui/platform/flex_grid.h"
#include "ui/platform/picture_box.h"
#include "ui_events.h"
#include "ui_market.h"

namespace kestrova {
namespace {

const QColor kRed(255, 0, 0);

int RedPixelsInRow(const QImage& image, int y) {
  int count = 0;
  for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == kRed ? 1 : 0;
  return count;
}

// A drawing surface in pixel units, and the screen's device pixel ratio (1 or 2).
class HiDpi : public ::testing::Test {
 protected:
  void SetUp() override {
    box.resize(200, 100);
    box.Scale(0, 0, 200, 100);
    box.Cls();
    ratio = static_cast<int>(box.devicePixelRatioF());
    ASSERT_EQ(ratio, box.devicePixelRatioF());
  }
  PictureBox box;
  int ratio = 1;
};

TEST_F(HiDpi, ChartLinesAreTheirWidthInWidgetUnitsDrawnWithEveryDevicePixel) {
  EXPECT_EQ(box.Image().size(), QSize(200 * ratio, 100 * ratio));
  for (int width : {1, 3}) {
    box.Cls();
    box.SetDrawWidth(width);
    box.Line(100, 0, 100, 100, kRed);
    EXPECT_EQ(RedPixelsInRow(box.Image(), 50 * ratio), width * ratio) << "width " << width;
    QImage shown = box.grab().toImage();  // the screen's pixels: the drawing itself, not an enlargement
    EXPECT_EQ(shown.size(), box.Image().size());
    EXPECT_EQ(RedPixelsInRow(shown, 50 * ratio), width * ratio) << "width " << width;
  }
}

TEST_F(HiDpi, TextKeepsItsSizeInWidgetUnits) {
  QFontMetricsF metrics(box.font());
  EXPECT_DOUBLE_EQ(box.TextHeight("8"), metrics.height());
  box.SetForeColor(kRed);
  box.SetCurrentPosition(10, 10);
  box.Print("8");
  auto inked = [this](int y) {
    for (int x = 0; x < box.Image().width(); ++x) {
      if (box.Image().pixelColor(x, y) != box.BackColor()) return true;
    }
    return false;
  };
  int top = box.Image().height(), bottom = -1;
  for (int y = 0; y < box.Image().height(); ++y) {
    if (!inked(y)) continue;
    top = std::min(top, y);
    bottom = y;
  }
  ASSERT_GE(bottom, 0);
  EXPECT_GE(top, 10 * ratio);
  EXPECT_LE(bottom, (10 + metrics.height()) * ratio);
  EXPECT_GE(bottom - top + 1, metrics.ascent() * ratio / 2);  // drawn at the full resolution
}

TEST_F(HiDpi, LabelsKeepTheirTwipPlacesAndShowTheirWholeText) {
  frmWait wait;
  EXPECT_EQ(wait.size(), QSize(204, 34));  // 3060 x 510 twips at the screen's 96 logical dots per inch
  EXPECT_EQ(wait.Label1->pos(), QPoint(8, 8));
  for (const char* message : {"しばらくお待ち下さい。", "デモ市場を作成しています。\nしばらくお待ち下さい。"}) {
    wait.SetMessage(message);
    QLabel* label = wait.Label1;
    EXPECT_GE(label->width(), label->sizeHint().width()) << message;
    EXPECT_GE(label->height(), label->sizeHint().height()) << message;
    EXPECT_TRUE(wait.rect().contains(label->geometry())) << message;
  }
  EXPECT_EQ(wait.grab().toImage().size(), wait.size() * wait.devicePixelRatioF());
}

// How many texts were printed into the picture; each one in view lies inside it whole.
int CheckTextsInside(const PictureBox* picture) {
  int inView = 0;
  for (const QRect& text : picture->PrintedRects()) {
    if (!text.intersects(picture->rect())) continue;
    ++inView;
    EXPECT_TRUE(picture->rect().contains(text))
        << text.x() << "," << text.y() << " " << text.width() << "x" << text.height() << " in " << picture->width()
        << "x" << picture->height();
  }
  return inView;
}

TEST_F(HiDpi, TextKeptInsideMovesOnlyAsFarAsTheEdges) {
  QFontMetricsF metrics(box.font());
  const QPointF corners[] = {{195, -5}, {-3, 96}, {50, 40}};
  for (QPointF corner : corners) {
    box.SetCurrentPosition(corner.x(), corner.y());
    box.KeepTextInside("140");
    QRectF text(QPointF(box.CurrentX(), box.CurrentY()), QSizeF(metrics.horizontalAdvance("140"), metrics.height()));
    EXPECT_TRUE(QRectF(box.rect()).contains(text));
    EXPECT_TRUE(box.CurrentX() == corner.x() || box.CurrentX() == 0 || text.right() > 199);
  }
  EXPECT_EQ(box.CurrentX(), 50);  // already inside: not moved
  EXPECT_EQ(box.CurrentY(), 40);
}

// Every label of the main chart and of the stock chart lies whole inside its picture, also in small
// windows; narrowed to its least, the main window keeps the date label whole beside the buttons.
TEST_F(HiDpi, EveryLabelOfTheChartsLiesInsideItsPicture) {
  testing::TempDir dir;
  testing::ScopedCurrentDir cwd(dir.path());
  testing::WriteUiMarket(dir.path());
  ASSERT_TRUE(WriteResultFile(dir.path(), 20051014, {{1, 1333, "マルハニチロ", 650}, {2, 1301, "極洋", 750}}));
  Workspace ws;
  testing::ScriptedDialogs dialogs;
  frmKestrova window(ws, dialogs);
  ASSERT_TRUE(window.Load());
  window.show();
  for (QSize size : {QSize(808, 462), QSize(500, 260)}) {
    window.resize(size);
    EXPECT_GE(CheckTextsInside(window.Picture1[0]), 8) << size.width();
  }
  window.resize(window.minimumWidth(), 300);
  EXPECT_TRUE(window.rect().contains(window.Label1->geometry()));
  EXPECT_FALSE(window.Label1->geometry().intersects(window.Command1[2]->geometry()));

  window.Command1[1]->click();
  frmResult* list = window.ResultWindow();
  ASSERT_NE(list, nullptr);
  testing::TypeKey(list->MSFlexGrid1, Qt::Key_Return);
  frmResChart* chart = list->ChartWindow();
  ASSERT_NE(chart, nullptr);
  for (QSize size : {QSize(697, 435), QSize(420, 240)}) {
    chart->resize(size);
    EXPECT_GE(CheckTextsInside(chart->Picture1), 4) << size.width();
  }
}

}  // namespace
}  // namespace kestrova
