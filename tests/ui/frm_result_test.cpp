#include "ui/frm_result.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <memory>

#include "data/result_file.h"
#include "support/temp_dir.h"
#include "ui/desktop.h"
#include "ui/flex_grid.h"
#include "ui/frm_res_chart.h"
#include "ui/frm_wait.h"
#include "ui/result_rules.h"
#include "ui_events.h"
#include "ui_market.h"

namespace kestrova {
namespace {

using testing::ClickAt;
using testing::SendKey;
using testing::SendMouse;
using testing::TempDir;

class ResultWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteUiMarket(dir.path());
    ws.DataDir = dir.path();
    ASSERT_TRUE(WriteResultFile(ws.DataDir, 20051014,
                                {{1, 1301, "極洋", 750}, {2, 1333, "マルハニチロ", 650}, {3, 1332, "日本水産", 350},
                                 {4, 1334, "未上場", 1200}}));
  }

  void Open() {
    window = new frmResult(ws);
    window->Load();
    grid = window->MSFlexGrid1;
  }
  void TearDown() override { delete window; }

  QPoint CellPoint(int row, int col) const {
    return grid->CellRect(row, col).center();
  }
  void ClickHeader(int col) { testing::ClickHeader(grid, col); }
  std::vector<std::string> Column(int col) const {
    std::vector<std::string> cells;
    for (int row = 1; row < grid->Rows(); ++row) cells.push_back(grid->TextMatrix(row, col).toStdString());
    return cells;
  }

  TempDir dir;
  Workspace ws;
  frmResult* window = nullptr;
  FlexGrid* grid = nullptr;
};

TEST_F(ResultWindowTest, ListsTheResultFileWithTheLaterHighs) {
  Open();
  EXPECT_EQ(window->windowTitle(), "結果");
  EXPECT_EQ(window->Label1->text(), "検索日：2005/10/14　合格銘柄数：4");
  EXPECT_EQ(ws.ResultSearchSlot, 250);
  ASSERT_EQ(grid->Rows(), 5);
  for (int col = 0; col < kResultColumns; ++col) EXPECT_EQ(grid->TextMatrix(0, col).toStdString(), ResultHeaders()[col]);
  EXPECT_EQ(Column(4), (std::vector<std::string>{"749", "800", "400", "0"}));
  EXPECT_EQ(Column(5), (std::vector<std::string>{"-1", "150", "50", "-1200"}));
  EXPECT_EQ(Column(6), (std::vector<std::string>{"05/10/17", "05/11/25", "05/12/23", "05/10/17"}));
  EXPECT_EQ(Column(7), (std::vector<std::string>{"0", "29", "49", "0"}));
  EXPECT_TRUE(grid->TextMatrix(3, 2).startsWith("日本水産"));
  EXPECT_EQ(window->findChild<frmWait*>(), nullptr);  // shown only while the later highs are computed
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
  SendMouse(grid->horizontalHeader()->viewport(), QEvent::MouseMove, testing::HeaderPoint(grid, 5), Qt::NoButton, Qt::NoButton);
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
  EXPECT_EQ(grid->geometry(), QRect(0, Twips(480), 700, 400 - Twips(480)));
  SendMouse(grid->viewport(), QEvent::MouseButtonDblClick, CellPoint(1, 1), Qt::LeftButton, Qt::LeftButton);
  std::unique_ptr<frmResChart> chart(window->ChartWindow());
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->isVisible());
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

}  // namespace
}  // namespace kestrova
