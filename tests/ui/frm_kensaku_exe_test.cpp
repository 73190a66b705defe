#include "ui/frm_kensaku_exe.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPaintEvent>

#include "data/calendar.h"
#include "data/result_file.h"
#include "support/temp_dir.h"
#include "ui_market.h"

namespace kestrova {
namespace {

using testing::TempDir;

// Records the texts a label shows when it is painted, apart from its design text.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QLabel* label) : label_(label), design_(label->text()) { label->installEventFilter(this); }
  std::vector<QString> painted;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && label_->text() != design_) painted.push_back(label_->text());
    return false;
  }

 private:
  QLabel* label_;
  QString design_;
};

class ProgressWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteUiMarket(dir.path());
    ws.DataDir = dir.path();
    ASSERT_TRUE(LoadCalendar(ws.DataDir, kDaily, ws.calendar));
    ws.CursorX = 230;
  }

  TempDir dir;
  Workspace ws;
};

TEST_F(ProgressWindowTest, PaintsEveryProgressTextAsItChanges) {
  frmKensakuExe window(ws);
  EXPECT_EQ(window.windowTitle(), "検索実行中");
  EXPECT_EQ(window.Label1[1]->text(), "進行中銘柄");
  PaintRecorder item(window.Label1[1]), pass(window.Label1[2]);
  ScreeningOutcome outcome = window.Run();
  ASSERT_TRUE(outcome.status);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.Label1[0]->text(), "2005/10/14");
  const std::vector<QString>& items = item.painted;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_TRUE(items[0].startsWith("[2]1301極洋"));
  EXPECT_TRUE(items[1].startsWith("[3]1332日本水産"));
  EXPECT_TRUE(items[2].startsWith("[4]1333マルハニチロ"));
  const std::vector<QString>& passes = pass.painted;
  ASSERT_EQ(passes.size(), 2u);
  EXPECT_TRUE(passes[0].startsWith("[1]1301極洋"));
  EXPECT_TRUE(passes[1].startsWith("[2]1333マルハニチロ"));
  EXPECT_TRUE(ReadResultFile(ws.DataDir).found);
}

}  // namespace
}  // namespace kestrova
