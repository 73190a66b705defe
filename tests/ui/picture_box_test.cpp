/*
 * Tests PictureBox on a 300 by 100 box by drawing on it and then reading pixels back from its
 * image, with a scale that puts user y 100 on the top row and user y 0 on the bottom row.
 */
#include "ui/platform/picture_box.h"

#include <gtest/gtest.h>

#include "ui_events.h"

namespace kestrova {
namespace {

using testing::SendMouse;

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

class PictureBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.resize(300, 100);
    // With these arguments, user (x, y) lands on pixel (x, 100 - y), as the first test checks:
    // pixel (150, 25) reads back as user (150, 75).
    box.Scale(0, 100, 300, 0);  // y grows upwards
    box.Cls();
  }
  QColor Pixel(int x, int y) const { return box.Image().pixelColor(x, y); }

  PictureBox box;
};

TEST_F(PictureBoxTest, FlippedScaleMapsBoxesAndLines) {
  EXPECT_EQ(box.PixelPoint(0, 100), QPointF(0, 0));
  EXPECT_EQ(box.PixelPoint(300, 0), QPointF(300, 100));
  EXPECT_EQ(box.UserPoint(QPointF(150, 25)), QPointF(150, 75));
  box.Box(10, 20, 20, 40, kBlue, true);
  box.Box(50, 20, 60, 40, kRed, false);
  box.Line(100, 0, 100, 100, kRed);
  // The user box spanning x 10..20 and y 20..40 covers pixel columns 10..20 and rows 60..80, so
  // (15, 70) is inside it and (20, 60) is one of its corners.
  EXPECT_EQ(Pixel(15, 70), kBlue);
  EXPECT_EQ(Pixel(20, 60), kBlue);  // both corners belong to a filled box
  // The unfilled box only outlines columns 50 and 60 and rows 60 and 80, so its middle at (55, 70)
  // keeps the background.
  EXPECT_EQ(Pixel(50, 70), kRed);
  EXPECT_EQ(Pixel(60, 70), kRed);
  EXPECT_EQ(Pixel(55, 60), kRed);
  EXPECT_EQ(Pixel(55, 70), box.BackColor());
  EXPECT_EQ(Pixel(100, 50), kRed);
}

TEST_F(PictureBoxTest, BoxOfHeightZeroIsOneRowOfPixels) {
  box.Box(10, 50, 20, 50, kBlue, true);
  EXPECT_EQ(Pixel(15, 50), kBlue);
  EXPECT_EQ(Pixel(15, 49), box.BackColor());
  EXPECT_EQ(Pixel(15, 51), box.BackColor());
}

TEST_F(PictureBoxTest, PrintsUprightTextBelowThePositionAndMovesToTheNextLine) {
  double h = box.TextHeight("8");
  EXPECT_LT(h, 0);  // signed like the scale
  EXPECT_GT(box.TextWidth("300"), box.TextWidth("3"));
  box.SetCurrentPosition(100, 60);  // pixel row 40
  box.Print("8");
  int inkAbove = 0, inkBelow = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 95; x < 130; ++x) {
      if (Pixel(x, y) == box.BackColor()) continue;
      // Any ink on a row above 40 would mean the text was drawn above the current position.
      ++(y < 40 ? inkAbove : inkBelow);
    }
  }
  EXPECT_EQ(inkAbove, 0);
  EXPECT_GT(inkBelow, 0);
  // After printing, CurrentX goes back to 0 and CurrentY moves by one text height, which is
  // negative here, so the next line is lower on screen.
  EXPECT_EQ(box.CurrentX(), 0);
  EXPECT_DOUBLE_EQ(box.CurrentY(), 60 + h);
}

TEST_F(PictureBoxTest, DrawingSurvivesRepaintAndGrowth) {
  box.Box(10, 20, 20, 40, kBlue, true);
  box.resize(400, 200);
  EXPECT_EQ(Pixel(15, 70), kBlue);
  EXPECT_EQ(box.grab().toImage().pixelColor(15, 70), kBlue);
  box.Cls();
  EXPECT_EQ(Pixel(15, 70), box.BackColor());
}

TEST_F(PictureBoxTest, ScaleWithoutExtentDrawsWithoutFailing) {
  // Equal top and bottom leave the scale no vertical extent; the test expects drawing to go on,
  // TextHeight to be 0 and even a huge y to map to row 0.
  box.Scale(0, 0, 300, 0);
  box.Line(0, 10, 300, 20, kRed);
  EXPECT_EQ(box.TextHeight("8"), 0);
  EXPECT_EQ(box.PixelPoint(150, 1e30).y(), 0);
}

TEST_F(PictureBoxTest, ReportsMouseMovesInUserUnitsWithTheButtons) {
  Qt::MouseButtons seen;
  double seenX = 0, seenY = 0;
  QObject::connect(&box, &PictureBox::MouseMove, [&](Qt::MouseButtons buttons, double x, double y) {
    seen = buttons;
    seenX = x;
    seenY = y;
  });
  // Pixel (30, 25) reads as user (30, 75) on the flipped scale.
  SendMouse(&box, QEvent::MouseMove, QPoint(30, 25), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
  EXPECT_EQ(seen, Qt::LeftButton | Qt::RightButton);
  EXPECT_EQ(seenX, 30);
  EXPECT_EQ(seenY, 75);
}

}  // namespace
}  // namespace kestrova
