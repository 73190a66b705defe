#include "ui/frm_rireki.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <filesystem>

#include "data/file_io.h"
#include "data/formats.h"
#include "data/result_file.h"
#include "main_window_fixture.h"
#include "ui/frm_result.h"
#include "ui/platform/flex_grid.h"
#include "ui_events.h"

namespace kestrova {
namespace {

class HistoryTest : public testing::MainWindowFixture {
 protected:
  void SetUp() override {
    std::error_code error;
    std::filesystem::remove(SearchHistoryFile(), error);
    MainWindowFixture::SetUp();
  }

  // A confirmed search with the cursor at chart x.
  void Search(float cursorX) {
    window->PlaceCursor(cursorX);
    dialogs.messageAnswers = {true};
    window->Command1[0]->click();
  }
  frmRireki* OpenHistory() {
    testing::ClickThroughWindow(window->Command1[3]);
    return window->HistoryWindow();
  }
};

// Two searches: the history lists both, newest first, and a double click on the older one lists it as
// 結果 listed it then, while Kestrova.csv stays the last search's.
TEST_F(HistoryTest, ReopensAPastSearchAsTheResultListShowedIt) {
  Search(230);
  ASSERT_NE(window->ResultWindow(), nullptr);
  std::vector<ResultRow> first = window->ResultWindow()->GridRows();
  ASSERT_EQ(first.size(), 2u);
  window->ResultWindow()->close();
  Search(200);
  int32_t last = ReadResultFile(ws.DataDir).searchDate;
  ASSERT_NE(last, 20051014);

  frmRireki* history = OpenHistory();
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(history->windowTitle(), "履歴");
  FlexGrid* grid = history->MSFlexGrid1;
  ASSERT_EQ(grid->Rows(), 3);
  EXPECT_EQ(grid->TextMatrix(1, 1).toStdString(), FormatDateSlashes(last));
  const char* older[] = {"2", "2005/10/14", "技術的反発", "20", "2"};
  for (int col = 0; col < 5; ++col) EXPECT_EQ(grid->TextMatrix(2, col).toStdString(), older[col]) << col;
  EXPECT_EQ(grid->TextMatrix(2, 5).size(), 19);  // when it ran, to the second

  grid->SetSelection(2, 1, 2, 1);
  testing::SendMouse(grid->viewport(), QEvent::MouseButtonDblClick, grid->CellRect(2, 1).center(), Qt::LeftButton,
                     Qt::LeftButton);
  frmResult* past = history->ListWindow();
  ASSERT_NE(past, nullptr);
  EXPECT_EQ(past->windowTitle(), "履歴 2005/10/14 技術的反発 水準20");
  EXPECT_EQ(past->Label1->text().toStdString(), "検索日：2005/10/14　合格銘柄数：2");
  EXPECT_EQ(past->GridRows(), first);
  EXPECT_EQ(past->SearchDate(), 20051014);
  EXPECT_EQ(ReadResultFile(ws.DataDir).searchDate, last);
  EXPECT_EQ(ws.ResultSearchDate, last);

  grid->SetSelection(1, 1, 1, 1);  // Enter reopens too, in the same window
  testing::SendKey(grid, Qt::Key_Return);
  EXPECT_EQ(history->ListWindow(), past);
  EXPECT_EQ(past->SearchDate(), last);
}

// A damaged line is named with the file; the searches around it are listed. A search of another data
// directory is not.
TEST_F(HistoryTest, ADamagedHistoryIsNamedByFileAndLineAndTheRestListed) {
  PastSearch kept{"2026-01-05 18:00:00", 20051014, MarketPhase::kBottomZone, 20, ws.DataDir, {{1, 1301, "極洋", 980}}};
  PastSearch elsewhere = kept;
  elsewhere.dataDir = "/another/market/";
  std::filesystem::create_directories(std::filesystem::path(SearchHistoryFile()).parent_path());
  ASSERT_TRUE(WriteWholeFile(SearchHistoryFile(), FormatSearchHistory({kept, elsewhere}) + "stock\t1\t13\n"));
  frmRireki* history = OpenHistory();
  ASSERT_NE(history, nullptr);
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].text,
            "検索履歴 " + SearchHistoryFile() + " の 6 行目が読めません（銘柄の記録の形が違います）。");
  ASSERT_EQ(history->MSFlexGrid1->Rows(), 2);
  EXPECT_EQ(history->MSFlexGrid1->TextMatrix(1, 2).toStdString(), "底値圏");

  // The next search keeps the damaged file aside and carries the readable searches over.
  Search(230);
  ASSERT_EQ(dialogs.calls.size(), 3u);  // the announcement, then the history's message
  EXPECT_NE(dialogs.calls[2].text.find(".damaged-"), std::string::npos);
  SearchHistory now = ReadSearchHistory(SearchHistoryFile());
  EXPECT_TRUE(now.problems.empty());
  EXPECT_EQ(now.searches.size(), 3u);
}

}  // namespace
}  // namespace kestrova
