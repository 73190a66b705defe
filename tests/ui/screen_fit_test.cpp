// Every window fits the screen it opens on, whatever its size and pixel ratio: ctest runs these tests on
// the offscreen platform's screen and again on a 2560 x 1600 screen of ratio 2 (screen_ratio2.json).

#include <gtest/gtest.h>

#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

#include "data/cp932.h"
#include "data/file_io.h"
#include "data/study_files.h"
#include "main_window_fixture.h"
#include "screening/study_tables.h"
#include "ui/frm_kensho.h"
#include "ui/frm_result.h"
#include "ui/platform/picture_box.h"

namespace kestrova {
namespace {

class SmallScreen : public testing::MainWindowFixture {
 protected:
  void ExpectFits(QWidget* window) const {
    QRect area = window->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window->frameGeometry()))
        << window->windowTitle().toStdString() << ": " << window->frameGeometry().height() << " on " << area.height();
  }
};

// The study window with a year strip is the tallest: it shrinks its chart to fit, below the strip.
TEST_F(SmallScreen, EveryWindowFitsTheScreenItOpensOn) {
  std::string header = "年,最初の日,最後の日,底値圏日数,技術的反発日数,合格数,市場全体数";
  for (const std::string& figure : StudyFigureHeaders()) header += "," + figure + "差";
  std::string edges = ",+1.5,+2.0,+1.0,+0.40,-1.0,+0.10,+3.0,+0.25,+2.0,-0.30,+1.0,-0.50";
  ASSERT_TRUE(
      WriteWholeFile(HistoryYearFilePath(dir.path()),
                     EncodeCp932(header + "\r\n全期間,2005/01/04,2005/12/22,5,290,1500,580000" + edges + "\r\n")));
  ExpectFits(window.get());
  window->Command1[1]->click();
  ASSERT_NE(window->ResultWindow(), nullptr);
  ExpectFits(window->ResultWindow());
  window->Command1[2]->click();
  frmKensho* study = window->StudyWindow();
  ASSERT_NE(study, nullptr);
  ExpectFits(study);
  EXPECT_GE(study->Picture1->y(), study->YearArea->geometry().bottom());
  EXPECT_GT(study->Picture1->height(), 0);
  EXPECT_EQ(study->Picture1->geometry().bottom(), study->height() - 1);
}

}  // namespace
}  // namespace kestrova
