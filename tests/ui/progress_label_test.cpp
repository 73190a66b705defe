#include "ui/platform/progress_label.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QScreen>

#include "ui/platform/desktop.h"

namespace kestrova {
namespace {

const QColor kBack(255, 192, 192);

void Prepare(ProgressLabel& label) {
  label.setGeometry(10, 20, 337, 17);
  SetBackColor(&label, kBack);
}

bool HasInk(const QImage& image, int fromColumn, int toColumn) {
  for (int x = fromColumn; x < toColumn; ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (image.pixelColor(x, y) != kBack) return true;
    }
  }
  return false;
}

// The label as a freshly built one with the same text renders it.
QImage FreshRendering(const QString& text) {
  ProgressLabel fresh(text);
  Prepare(fresh);
  return fresh.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(ProgressLabel, ShowsTheTextFromTheLeftEdge) {
  ProgressLabel label("[12]1301極洋");
  Prepare(label);
  QImage image = label.grab().toImage();
  int textWidth = static_cast<int>(QFontMetricsF(label.font()).horizontalAdvance(label.text()));
  EXPECT_TRUE(HasInk(image, 0, 8));
  EXPECT_TRUE(HasInk(image, textWidth - 13, textWidth));
  EXPECT_FALSE(HasInk(image, textWidth + 2, image.width()));
}

TEST(ProgressLabel, EachTextIsOnTheScreenWhenSetTextReturns) {
  QWidget window;
  window.resize(400, 60);
  ProgressLabel label("進行中銘柄", &window);
  Prepare(label);
  ShowNow(&window);
  // Longer, shorter, one changed digit, the same characters moved on, a cut name, the same text, a
  // character at the same place in the text but not on the screen, nothing.
  for (const char* text :
       {"[9999]9999日本精エネット企画販売", "[2]1332日本", "[3]1333マルハニチロ", "[4]1333マルハニチロ",
        "[10]1333マルハニチロ", "[10]1333マル", "[10]1333マル", "[11]1334ＡＢ電機", "[11]1334AB電機", ""}) {
    label.setText(text);
    QImage screen = window.screen()
                        ->grabWindow(window.winId(), label.x(), label.y(), label.width(), label.height())
                        .toImage()
                        .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(screen, FreshRendering(text)) << text;  // nothing of a longer text before it stays either
  }
}

TEST(ProgressLabel, KeepsTheTextWhileHidden) {
  ProgressLabel label("日付");
  Prepare(label);
  label.setText("2005/10/14");
  EXPECT_EQ(label.text(), "2005/10/14");
  EXPECT_EQ(label.grab().toImage().convertToFormat(QImage::Format_RGB32), FreshRendering("2005/10/14"));
}

}  // namespace
}  // namespace kestrova
