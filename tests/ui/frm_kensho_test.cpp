#include "ui/frm_kensho.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "data/file_io.h"
#include "data/formats.h"
#include "data/result_file.h"
#include "ui/frm_kestrova.h"
#include "ui/frm_result.h"
#include "ui/picture_box.h"
#include "ui/study_chart.h"
#include "ui_events.h"
#include "main_window_fixture.h"

namespace kestrova {
namespace {

class StudyWindowTest : public testing::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    window->Command1[2]->click();
    study = window->StudyWindow();
    ASSERT_NE(study, nullptr);
  }
  // The first day whose passes partly succeeded.
  const StudyDay& MixedDay() const {
    for (const StudyDay& day : study->Result().days) {
      if (day.successes > 0 && day.successes < day.passes) return day;
    }
    throw std::runtime_error("no day with a mixed outcome");
  }
  QPoint PixelOf(double x, double y) const { return study->Picture1->PixelPoint(x, y).toPoint(); }

  frmKensho* study = nullptr;
};

TEST_F(StudyWindowTest, SummarisesEveryDayPerPhase) {
  EXPECT_EQ(window->Command1[2]->text(), "検証");
  EXPECT_EQ(study->windowTitle(), "検証結果");
  EXPECT_EQ(study->Result().days.size(), 199u);
  std::vector<std::vector<std::string>> table = StudySummaryTable(study->Result());
  ASSERT_EQ(study->Summary.size(), table.size());
  for (std::size_t row = 0; row < table.size(); ++row) {
    for (std::size_t col = 0; col < table[row].size(); ++col) {
      EXPECT_EQ(study->Summary[row][col]->text().toStdString(), table[row][col]) << row << "," << col;
    }
  }
  EXPECT_EQ(table[3][1], "199");
  window->Command1[2]->click();  // an open study only comes to the front
  EXPECT_EQ(window->StudyWindow(), study);
}

TEST_F(StudyWindowTest, CtrlCAndTheMenuCopyTheSummaryTable) {
  QString expected;
  for (const std::vector<std::string>& row : StudySummaryTable(study->Result())) {
    for (std::size_t col = 0; col < row.size(); ++col) expected += QString::fromStdString(row[col]) + (col + 1 < row.size() ? '\t' : '\n');
  }
  EXPECT_EQ(expected.count('\n'), 4);
  QClipboard* clipboard = QGuiApplication::clipboard();
  for (QWidget* focus : {static_cast<QWidget*>(study->Picture1), static_cast<QWidget*>(study->Summary[1][1])}) {
    clipboard->clear();
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(focus, &copy);
    EXPECT_EQ(clipboard->text(), expected) << focus->metaObject()->className();
  }

  clipboard->clear();
  EXPECT_EQ(study->contextMenuPolicy(), Qt::ActionsContextMenu);
  ASSERT_EQ(study->actions(), QList<QAction*>{study->SummaryCopy});
  EXPECT_EQ(study->SummaryCopy->text(), "コピー");
  study->SummaryCopy->trigger();
  EXPECT_EQ(clipboard->text(), expected);
}

TEST_F(StudyWindowTest, DrawsTheSuccessShareOfEachDayWithItsTip) {
  const StudyDay& day = MixedDay();
  double x = day.slot - 20;
  double share = 100.0 * day.successes / day.passes;
  QImage image = study->Picture1->Image();
  EXPECT_EQ(image.pixelColor(PixelOf(x, share / 2)), QColor(0, 112, 255));  // a technical rebound day
  EXPECT_NE(image.pixelColor(PixelOf(x, (share + 110) / 2)), QColor(0, 112, 255));
  testing::SendMouse(study->Picture1, QEvent::MouseMove, PixelOf(x, 50), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(study->Picture1->toolTip().toStdString(), StudyDayTip(day));
  EXPECT_NE(StudyDayTip(day).find("合格 " + std::to_string(day.passes)), std::string::npos);
}

TEST_F(StudyWindowTest, ClickOnADayListsItFromItsOwnFile) {
  const StudyDay& day = MixedDay();
  testing::ClickAt(study->Picture1, PixelOf(day.slot - 20, 50));
  frmResult* list = nullptr;
  for (frmResult* candidate : window->findChildren<frmResult*>()) {
    if (candidate != window->ResultWindow()) list = candidate;
  }
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Label1->text().toStdString(),
            "検索日：" + FormatDateSlashes(day.date) + "　合格銘柄数：" + std::to_string(day.passes));
  EXPECT_EQ(list->GridRows().size(), static_cast<std::size_t>(day.passes));
  EXPECT_TRUE(ReadWholeFile(StudyDayFilePath(dir.path())).has_value());
  EXPECT_FALSE(ReadWholeFile(ResultFilePath(dir.path())).has_value());  // the search's file is not touched
}

}  // namespace
}  // namespace kestrova
