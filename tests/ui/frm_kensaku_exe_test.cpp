/*
 * Runs the screening progress window on a small market written into a temporary directory. It then
 * checks the title, the labels and the result file, and that the screen shows each label as the
 * label renders itself.
 */
#include "ui/frm_kensaku_exe.h"

#include <gtest/gtest.h>

#include <QScreen>

#include "data/calendar.h"
#include "data/result_file.h"
#include "support/temp_dir.h"
#include "ui_market.h"

namespace kestrova {
namespace {

using testing::TempDir;

class ProgressWindowTest : public ::testing::Test {
 protected:
  // A failing ASSERT in SetUp skips the test body, so no window runs without a loaded calendar.
  void SetUp() override {
    testing::WriteUiMarket(dir.path());
    ws.DataDir = dir.path();
    ASSERT_TRUE(LoadCalendar(ws.DataDir, kDaily, ws.calendar));
    ws.CursorX = 230;
  }

  TempDir dir;
  Workspace ws;
};

// The labels show the run's texts, and the screen shows what the labels hold when the run ends.
TEST_F(ProgressWindowTest, ShowsTheRunsTextsOnTheScreen) {
  frmKensakuExe window(ws);
  EXPECT_EQ(window.windowTitle(), "検索実行中");
  EXPECT_EQ(window.Label1[1]->text(), "進行中銘柄");
  ScreeningOutcome outcome = window.Run();
  ASSERT_TRUE(outcome.status);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(ReadResultFile(ws.DataDir).found);
  EXPECT_EQ(window.Label1[0]->text(), "2005/10/14");
  EXPECT_TRUE(window.Label1[1]->text().startsWith("[4]1333マルハニチロ"));
  EXPECT_TRUE(window.Label1[2]->text().startsWith("[2]1333マルハニチロ"));
  for (ProgressLabel* label : window.Label1) {
    QRect place = label->geometry();
    // grabWindow reads what the window system shows; both images go to RGB32 so a format
    // difference alone cannot fail the comparison.
    QImage screen = window.screen()
                        ->grabWindow(window.winId(), place.x(), place.y(), place.width(), place.height())
                        .toImage()
                        .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(screen, label->grab().toImage().convertToFormat(QImage::Format_RGB32)) << label->text().toStdString();
  }
}

}  // namespace
}  // namespace kestrova
