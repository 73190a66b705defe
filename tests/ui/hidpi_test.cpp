// What must hold at every device pixel ratio. ctest runs these at ratio 1 with the other window tests
// and again at ratio 2 (QT_SCALE_FACTOR=2) as ui_hidpi_tests.

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QLabel>

#include "ui/frm_wait.h"
#include "ui/platform/picture_box.h"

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

}  // namespace
}  // namespace kestrova
