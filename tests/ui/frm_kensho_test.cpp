/*
 * Drives the study window through the main-window fixture, where the third command button opens
 * it. The tests check its summary table, its copy and CSV save, its chart pixels and tooltips, its
 * level box, and the single list window for a chosen day. They also check the marks for partial
 * and unsettled days, the strip of history years, and that it studies daily bars after the chart
 * switched to weekly. Most expectations are rebuilt with the functions the window calls, such as
 * StudySummaryTable, StudyBars and StudyDayTip. The helpers pick days from the result rather than
 * fixed indexes and throw when the data has none.
 */
#include "ui/frm_kensho.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "data/cp932.h"
#include "data/data_writer.h"
#include "data/file_io.h"
#include "data/formats.h"
#include "data/import_marker.h"
#include "data/result_file.h"
#include "data/study_files.h"
#include "main_window_fixture.h"
#include "screening/study_tables.h"
#include "support/fixture.h"
#include "ui/frm_kestrova.h"
#include "ui/frm_res_chart.h"
#include "ui/frm_result.h"
#include "ui/platform/flex_grid.h"
#include "ui/platform/picture_box.h"
#include "ui/result_export.h"
#include "ui/study_chart.h"
#include "ui_events.h"

namespace kestrova {
namespace {

// Compared pixel for pixel with the chart image, so these must equal the colours the chart draws
// exactly.
const QColor kBaselineGreen(0, 160, 64);
const QColor kReboundBlue(0, 112, 255);

class StudyWindowTest : public testing::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // The third command button opens the study window; the ASSERT below ends the test at once if
    // it did not appear.
    window->Command1[2]->click();
    study = window->StudyWindow();
    ASSERT_NE(study, nullptr);
  }
  // Reads the window's current level, so after a change of Combo1 it returns that level's counts.
  const StudyDayCount& CountOf(int d) const { return study->Result().levels[study->LevelIndex()].counts[d]; }
  // The first day whose passes at the chosen level partly succeeded.
  int MixedDay() const {
    // A mixed day keeps the success share strictly between 0 and 100, so a blue pixel and a point
    // above the blue part both exist for the pixel checks.
    for (std::size_t d = 0; d < study->Result().days.size(); ++d) {
      const StudyDayCount& count = CountOf(static_cast<int>(d));
      if (count.successes > 0 && count.successes < count.passes) return static_cast<int>(d);
    }
    throw std::runtime_error("no day with a mixed outcome");
  }
  // A day whose pass count differs between the search's level and `level`.
  int DayTellingLevelsApart(int level) const {
    // The other level must have passes on that day so a click there lists rows, and a count unlike
    // the search level's so the tip and the list change with the level.
    const StudyResult& result = study->Result();
    const StudyLevel& searched = result.levels[result.SearchLevelIndex()];
    const StudyLevel& other = result.levels[level];
    for (std::size_t d = 0; d < result.days.size(); ++d) {
      if (searched.counts[d].passes != other.counts[d].passes && other.counts[d].passes > 0) return static_cast<int>(d);
    }
    throw std::runtime_error("no day that tells the levels apart");
  }
  // Chart x is the slot less 20: a day at slot 150 sits at x 130, as the marked-day lambdas below
  // also compute.
  double XOf(int d) const { return study->Result().days[d].slot - 20; }
  // Goes through the picture box's own mapping, so chart units need no pixel arithmetic here.
  QPoint PixelOf(double x, double y) const { return study->Picture1->PixelPoint(x, y).toPoint(); }
  std::vector<std::vector<std::string>> SummaryTexts() const {
    // Rows and cells keep the label grid's shape, so the result compares directly with
    // StudySummaryTable.
    std::vector<std::vector<std::string>> texts;
    for (const std::vector<QLabel*>& row : study->Summary) {
      texts.emplace_back();
      for (QLabel* label : row) texts.back().push_back(label->text().toStdString());
    }
    return texts;
  }
  frmResult* StudyDayList() const {
    // Any frmResult child other than the search's result window is taken as the study's day list;
    // nullptr when none is open.
    for (frmResult* candidate : window->findChildren<frmResult*>()) {
      if (candidate != window->ResultWindow()) return candidate;
    }
    return nullptr;
  }

  frmKensho* study = nullptr;
};

TEST_F(StudyWindowTest, SummarisesEveryDayPerPhaseBesideTheMarket) {
  EXPECT_EQ(window->Command1[2]->text(), "検証");
  EXPECT_EQ(study->windowTitle(), "検証結果");
  EXPECT_EQ(study->Result().days.size(), 199u);
  // The box holds the levels 10, 15, 20, 25 and 30 and starts on the search's level, 20.
  ASSERT_EQ(study->Combo1->count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(study->Combo1->itemText(i), QString::number(10 + 5 * i));
  EXPECT_EQ(study->Combo1->currentText(), "20");
  EXPECT_EQ(study->LevelIndex(), study->Result().SearchLevelIndex());
  std::vector<std::vector<std::string>> table = StudySummaryTable(study->Result(), study->LevelIndex());
  EXPECT_EQ(SummaryTexts(), table);
  EXPECT_EQ(table[8][1], "市場全体");
  EXPECT_EQ(table[8][3], "594");  // three stocks judged on each day after slot 101, the first with enough history
  EXPECT_EQ(table[9][1], "差");
  EXPECT_NE(study->Label1->text().indexOf("緑線：市場全体の成功率(%)"), -1);
  EXPECT_FALSE(study->YearArea->isVisible());  // no history study has left its years
  window->Command1[2]->click();                // an open study only comes to the front
  EXPECT_EQ(window->StudyWindow(), study);
}

TEST_F(StudyWindowTest, CtrlCAndTheMenuCopyTheSummaryTable) {
  QString expected;
  for (const std::vector<std::string>& row : StudySummaryTable(study->Result(), study->LevelIndex())) {
    // Cells are joined by tabs and every row ends in a newline, so the table's 10 rows give 10
    // newlines.
    for (std::size_t col = 0; col < row.size(); ++col)
      expected += QString::fromStdString(row[col]) + (col + 1 < row.size() ? '\t' : '\n');
  }
  EXPECT_EQ(expected.count('\n'), 10);
  QClipboard* clipboard = QGuiApplication::clipboard();
  // The level box has the focus when the window opens; the chart keeps every key it is given.
  for (QWidget* focus : {static_cast<QWidget*>(study->Combo1), static_cast<QWidget*>(study->Picture1)}) {
    clipboard->clear();
    testing::TypeKey(focus, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), expected) << focus->metaObject()->className();
  }
  // Ctrl+C in the level box must copy without moving the selection to another level.
  EXPECT_EQ(study->Combo1->currentIndex(), study->Result().SearchLevelIndex());

  clipboard->clear();
  // With ActionsContextMenu the right-click menu lists the window's actions in order: copy, then
  // save.
  EXPECT_EQ(study->contextMenuPolicy(), Qt::ActionsContextMenu);
  ASSERT_EQ(study->actions(), (QList<QAction*>{study->SummaryCopy, study->SummarySave}));
  EXPECT_EQ(study->SummaryCopy->text(), "コピー");
  study->SummaryCopy->trigger();
  EXPECT_EQ(clipboard->text(), expected);
}

// Scrolled sideways, the table keeps its 局面 and 対象 columns in place, drawn as before, while the
// figures move under them.
TEST_F(StudyWindowTest, PhaseAndSubjectColumnsStayWhileTheTableScrollsSideways) {
  QScrollBar* bar = study->SummaryArea->horizontalScrollBar();
  // The table must be wider than its area, or scrolling would test nothing.
  ASSERT_GT(bar->maximum(), 0);
  auto place = [this](int row, int col) { return study->Summary[row][col]->mapTo(study, QPoint(0, 0)); };
  // The frozen rectangle runs from the top-left of row 0, column 0 to the bottom-right of row 9,
  // column 1, in the window's coordinates.
  QRect frozen(place(0, 0), QPoint(place(9, 1).x() + study->Summary[9][1]->width() - 1,
                                   place(9, 1).y() + study->Summary[9][1]->height() - 1));
  QImage before = study->grab(frozen).toImage();
  QPoint figure = place(1, 5);
  bar->setValue(bar->maximum());
  // The first cell has not moved and column 5 has shifted left, while the frozen area's pixels
  // match the grab taken before the scroll.
  EXPECT_EQ(place(0, 0), frozen.topLeft());
  EXPECT_LT(place(1, 5).x(), figure.x());
  EXPECT_EQ(study->grab(frozen).toImage(), before);
  EXPECT_EQ(study->Summary[1][0]->text(), QString::fromStdString(SummaryTexts()[1][0]));
}

// Ctrl+S from the level box saves the summary of the chosen level, the level in its first column.
TEST_F(StudyWindowTest, CtrlSSavesTheSummaryAsCsv) {
  const StudyResult& result = study->Result();
  // Level 30 rather than the search's 20 shows that the file name and the first column take the
  // chosen level.
  study->Combo1->setCurrentIndex(result.LevelIndex(30));
  std::string path = dir.path() + "study.csv";
  // The fake dialogs answer the save dialog with this path; calls[0] is that dialog with its
  // proposed name, calls[1] the message after saving.
  dialogs.fileAnswers = {path};
  testing::TypeKey(study->Combo1, Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(dialogs.calls.size(), 2u);
  EXPECT_EQ(dialogs.calls[1].text, "保存しました: " + path);
  EXPECT_EQ(dialogs.calls[0].preset, "kestrova-study-" + std::to_string(result.days.front().date) + "-" +
                                         std::to_string(result.days.back().date) + "-30.csv");
  std::optional<std::string> saved = ReadWholeFile(path);
  ASSERT_TRUE(saved.has_value());
  std::vector<std::vector<std::string>> table = StudySummaryTable(result, result.LevelIndex(30));
  EXPECT_EQ(*saved, CsvText(StudyExportTable(table, 30)));
  // rfind at 0 tests a prefix: the file opens with the UTF-8 byte order mark and then the header
  // row, whose first cell is 水準.
  EXPECT_EQ(saved->rfind("\xEF\xBB\xBF水準," + table[0][0] + ",", 0), 0u);
  // Rows end in CRLF, and each data row carries the level 30 before the table's own cells; row 8
  // is the market-wide row.
  EXPECT_NE(saved->find("\r\n30," + table[8][0] + "," + table[8][1] + ","), std::string::npos);
}

TEST_F(StudyWindowTest, DrawsThePassesBarsAndTheMarketLineWithTheirTip) {
  int d = MixedDay();
  const StudyDayCount& count = CountOf(d);
  // The success share in percent: at half of it the bar is blue, and halfway between the share and
  // 110 the point lies above the blue part.
  double share = 100.0 * count.successes / count.passes;
  QImage image = study->Picture1->Image();
  EXPECT_EQ(image.pixelColor(PixelOf(XOf(d), share / 2)), kReboundBlue);  // a technical rebound day
  EXPECT_NE(image.pixelColor(PixelOf(XOf(d), (share + 110) / 2)), kReboundBlue);
  // The market's line where it runs level between three days off the grid lines.
  std::vector<StudyBar> bars = StudyBars(study->Result(), study->LevelIndex());
  int level = 0;
  // Looks for a bar whose market share equals both neighbours' and lies more than 1 above a
  // multiple of ten, so a flat stretch of the line is sampled.
  for (std::size_t i = 1; i + 1 < bars.size() && level == 0; ++i) {
    float y = bars[i].baselineShare;
    if (bars[i - 1].baselineShare == y && bars[i + 1].baselineShare == y && std::fmod(y, 10.0f) > 1) level = i;
  }
  ASSERT_GT(level, 0);
  EXPECT_EQ(image.pixelColor(PixelOf(bars[level].x, bars[level].baselineShare)), kBaselineGreen);
  // Walks the whole pixel column at that bar's x: a line crosses it in a few pixels, while a bar
  // would fill many.
  int greens = 0;
  for (int y = 0; y < image.height(); ++y)
    greens += image.pixelColor(PixelOf(bars[level].x, 0).x(), y) == kBaselineGreen;
  EXPECT_LE(greens, 3);  // a line two pixels wide, not a bar

  // Hovering at the day's x sets the tooltip, which is rebuilt here from the same tip and marks
  // functions with no marks.
  testing::SendMouse(study->Picture1, QEvent::MouseMove, PixelOf(XOf(d), 50), Qt::NoButton, Qt::NoButton);
  std::string tip = study->Picture1->toolTip().toStdString();
  EXPECT_EQ(tip, StudyDayTip(study->Result().days[d], count) + StudyDayMarks(study->Result().days[d], {}));
  EXPECT_NE(tip.find("合格 " + std::to_string(count.passes)), std::string::npos);
  EXPECT_NE(tip.find("市場全体 3 成功率 "), std::string::npos);
}

TEST_F(StudyWindowTest, ChoosingALevelRedrawsTableAndChartAndListsThatLevel) {
  const StudyResult& result = study->Result();
  int level = result.LevelIndex(30);
  int d = DayTellingLevelsApart(level);
  // Taken before the level change, so the redraw shows as a difference in the image.
  QImage before = study->Picture1->Image();
  study->Combo1->setCurrentIndex(level);
  EXPECT_EQ(study->LevelIndex(), level);
  EXPECT_EQ(SummaryTexts(), StudySummaryTable(result, level));
  EXPECT_NE(StudySummaryTable(result, level), StudySummaryTable(result, result.SearchLevelIndex()));
  EXPECT_NE(study->Picture1->Image(), before);
  // The verdict beside the level is that level's, its tip the one against the index.
  std::array<std::string, 2> verdicts = EdgeVerdicts(MeansOfDays(result, level), "指数1004");
  EXPECT_EQ(study->Verdict->text().toStdString(), "判定：" + verdicts[0]);
  EXPECT_EQ(study->Verdict->toolTip().toStdString(), verdicts[1]);
  // The verdict starts with its 20-day difference and sits right of the level box and above the
  // table.
  EXPECT_EQ(verdicts[0].rfind("20日後の差 ", 0), 0u) << verdicts[0];
  EXPECT_GT(study->Verdict->geometry().left(), study->Combo1->geometry().right());
  EXPECT_LT(study->Verdict->geometry().bottom(), study->SummaryArea->geometry().top());
  const StudyDayCount& count = result.levels[level].counts[d];
  testing::SendMouse(study->Picture1, QEvent::MouseMove, PixelOf(XOf(d), 50), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(study->Picture1->toolTip().toStdString(),
            StudyDayTip(result.days[d], count) + StudyDayMarks(result.days[d], {}));

  // A click on the day opens its list, headed with the day and the pass count at the chosen level,
  // with one row per pass.
  testing::ClickAt(study->Picture1, PixelOf(XOf(d), 50));
  frmResult* list = StudyDayList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Label1->text().toStdString(),
            "検索日：" + FormatDateSlashes(result.days[d].date) + "　合格銘柄数：" + std::to_string(count.passes));
  EXPECT_EQ(list->GridRows().size(), static_cast<std::size_t>(count.passes));
}

// Every chosen day is listed in the one window, titled with the day and the level.
TEST_F(StudyWindowTest, ChosenDaysShareOneListTitledWithDayAndLevel) {
  const StudyResult& result = study->Result();
  // The second day's pass count differs between levels 20 and 30, so listing it at 30 changes the
  // rows and the title.
  int first = MixedDay(), second = DayTellingLevelsApart(result.LevelIndex(30));
  testing::ClickAt(study->Picture1, PixelOf(XOf(first), 50));
  frmResult* list = window->StudyDayWindow();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->windowTitle().toStdString(), "検証 " + FormatDateSlashes(result.days[first].date) + " 水準20");
  study->Combo1->setCurrentIndex(result.LevelIndex(30));
  testing::ClickAt(study->Picture1, PixelOf(XOf(second), 50));
  // The second click reuses the same window, and it stays the only frmResult because no search
  // result window was opened.
  EXPECT_EQ(window->StudyDayWindow(), list);
  EXPECT_EQ(window->findChildren<frmResult*>().size(), 1u);
  EXPECT_EQ(list->windowTitle().toStdString(), "検証 " + FormatDateSlashes(result.days[second].date) + " 水準30");
  EXPECT_EQ(list->GridRows().size(),
            static_cast<std::size_t>(result.levels[result.LevelIndex(30)].counts[second].passes));
  EXPECT_EQ(list->Level(), 30);
}

TEST_F(StudyWindowTest, ClickOnADayListsItFromItsOwnFile) {
  int d = MixedDay();
  testing::ClickAt(study->Picture1, PixelOf(XOf(d), 50));
  frmResult* list = StudyDayList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Label1->text().toStdString(), "検索日：" + FormatDateSlashes(study->Result().days[d].date) +
                                                    "　合格銘柄数：" + std::to_string(CountOf(d).passes));
  EXPECT_EQ(list->GridRows().size(), static_cast<std::size_t>(CountOf(d).passes));
  // The day's list comes from the study's own day file; the search's result file is not created.
  EXPECT_TRUE(ReadWholeFile(StudyDayFilePath(dir.path())).has_value());
  EXPECT_FALSE(ReadWholeFile(ResultFilePath(dir.path())).has_value());  // the search's file is not touched
}

// A partial day that the import kept is marked under its bar, in its tip and in its list's title; the
// days whose later high the data's end cuts short stand on grey, with the note under the table.
class MarkedDaysTest : public testing::MainWindowFixture {};

TEST_F(MarkedDaysTest, PartialAndUnsettledDaysAreMarked) {
  const int32_t partial = ws.calendar.CalendarDate[150];
  // Writing the import marker before the study opens makes slot 150's date a partial day.
  ASSERT_TRUE(WriteWholeFile(dir.path() + kImportMarkerName, "index=stocks\nfunds=\n" + PartialDaysLine({partial})));
  window->Command1[2]->click();
  frmKensho* study = window->StudyWindow();
  ASSERT_NE(study, nullptr);
  const StudyResult& result = study->Result();
  // Index of a slot among the studied days: if the first studied day were slot 101, slot 150 would
  // be day 49.
  auto dayAt = [&result](int slot) { return static_cast<int>(slot - result.days.front().slot); };
  auto pixel = [study](int slot, double y) {
    // Negative y lies below the chart's zero, where the day marks and the grey band are looked
    // for.
    return study->Picture1->Image().pixelColor(study->Picture1->PixelPoint(slot - 20, y).toPoint());
  };
  auto tip = [study](int slot) {
    testing::SendMouse(study->Picture1, QEvent::MouseMove, study->Picture1->PixelPoint(slot - 20, 50).toPoint(),
                       Qt::NoButton, Qt::NoButton);
    return study->Picture1->toolTip().toStdString();
  };
  ASSERT_EQ(result.days[dayAt(150)].date, partial);

  EXPECT_NE(study->Label1->text().indexOf("紫の印：一部の銘柄のみの日"), -1);
  // The purple mark, the tip suffix and the list title flag slot 150 and not its neighbour.
  EXPECT_EQ(pixel(150, -4), QColor(160, 0, 160));
  EXPECT_NE(pixel(151, -4), QColor(160, 0, 160));
  EXPECT_TRUE(tip(150).ends_with("（一部の銘柄のみ）"));
  EXPECT_FALSE(tip(151).ends_with("（一部の銘柄のみ）"));
  testing::ClickAt(study->Picture1, study->Picture1->PixelPoint(150 - 20, 50).toPoint());
  ASSERT_NE(window->StudyDayWindow(), nullptr);
  EXPECT_EQ(window->StudyDayWindow()->windowTitle().toStdString(),
            "検証 " + FormatDateSlashes(partial) + " 水準20（一部の銘柄のみ）");

  const QColor band(224, 224, 224);
  // Slots 240 through 299 stand on grey and 239 does not, matching the first grey date that the
  // note names.
  EXPECT_EQ(pixel(240, -5), band);
  EXPECT_EQ(pixel(299, -5), band);
  EXPECT_NE(pixel(239, -5), band);
  EXPECT_TRUE(tip(260).ends_with("（最高値は未確定）"));
  EXPECT_FALSE(tip(239).ends_with("（最高値は未確定）"));
  EXPECT_EQ(study->Label3->text().toStdString(),
            "灰色の日（" + FormatDateSlashes(ws.calendar.CalendarDate[240]) +
                "以降）：その後61日がデータの終わりまでに揃わず、最高値はまだ確定していません。");
  // The note sits between the bottom of the table and the top of the chart.
  EXPECT_GE(study->Label3->y(), study->SummaryArea->geometry().bottom());
  EXPECT_LE(study->Label3->geometry().bottom(), study->Picture1->y());
}

// The years that `study --history --data-dir` kept show as a strip above the chart.
class YearStripTest : public testing::MainWindowFixture {};

TEST_F(YearStripTest, ShowsTheYearsOfTheLastHistoryStudy) {
  std::string header = "年,最初の日,最後の日,底値圏日数,技術的反発日数,合格数,市場全体数";
  // One difference column per study figure; each row below carries twelve such values after its
  // counts.
  for (const std::string& figure : StudyFigureHeaders()) header += "," + figure + "差";
  std::string edges = ",+1.5,+2.0,+1.0,+0.40,-1.0,+0.10,+3.0,+0.25,+2.0,-0.30,+1.0,-0.50";
  // The file is written in CP932 with CRLF line ends.
  ASSERT_TRUE(WriteWholeFile(HistoryYearFilePath(dir.path()),
                             EncodeCp932(header + "\r\n2024,2024/05/27,2024/12/30,3,150,812,300000" + edges +
                                         "\r\n全期間,2024/05/27,2025/06/30,5,290,1500,580000" + edges + "\r\n")));
  window->Command1[2]->click();
  frmKensho* study = window->StudyWindow();
  ASSERT_NE(study, nullptr);
  ASSERT_TRUE(study->YearArea->isVisible());
  ASSERT_EQ(study->YearStrip.size(), 3u);
  std::vector<std::string> texts;
  for (const std::vector<QLabel*>& column : study->YearStrip) {
    for (QLabel* label : column) texts.push_back(label->text().toStdString());
  }
  // Three columns, the header column and one per row; each shows the pass count and the 1st, 4th,
  // 8th and 12th difference values: +1.5, +0.40, +0.25 and -0.50.
  EXPECT_EQ(texts, (std::vector<std::string>{"年", "合格数", "成功率差", "損益中央値差", "20日後騰落差", "高値前下落差",
                                             "2024", "812", "+1.5", "+0.40", "+0.25", "-0.50", "全期間", "1500", "+1.5",
                                             "+0.40", "+0.25", "-0.50"}));
  EXPECT_TRUE(study->YearStrip[1][0]->isVisible());
  EXPECT_GE(study->Picture1->y(), study->YearArea->geometry().bottom());
  // A table without the expected header row yields no cells at all.
  EXPECT_TRUE(YearStripCells({{"年", "合格数"}, {"2024", "812"}}).empty());  // a table of another make
}

// A year file of every level of the sweep: the strip shows the chosen level's years under a caption
// that names the level, the history's days and when it was computed, and warns when the history ends
// on another day than this directory's study.
TEST_F(YearStripTest, FollowsTheLevelBoxWithItsCaption) {
  std::string header = "水準,年,最初の日,最後の日,底値圏日数,技術的反発日数,合格数,市場全体数";
  for (const std::string& figure : StudyFigureHeaders()) header += "," + figure + "差";
  const std::string edges = ",+1.5,+2.0,+1.0,+0.40,-1.0,+0.10,+3.0,+0.25,+2.0,-0.30,+1.0,-0.50";
  // The last day is a parameter so that the second opening can end the history on a day other than
  // the study's last day.
  auto writeYears = [&](const std::string& lastDay) {
    std::string text = header + "\r\n";
    for (const char* level : {"10", "20"}) {
      // Passes of 400 and 812 tell which level's rows the strip shows.
      std::string passes = level == std::string("10") ? "400" : "812";
      text += std::string(level) + ",2005,2005/01/04," + lastDay + ",3,150," + passes + ",300000" + edges + "\r\n";
      text += std::string(level) + ",全期間,2005/01/04," + lastDay + ",3,150," + passes + ",300000" + edges + "\r\n";
    }
    ASSERT_TRUE(WriteWholeFile(HistoryYearFilePath(dir.path()), EncodeCp932(text)));
  };
  // Second cell of the first year column, which holds the pass count.
  auto passesShown = [](frmKensho* study) { return study->YearStrip.at(1).at(1)->text().toStdString(); };
  // The study's last day, slot 299, so the caption carries no warning.
  const std::string lastStudied = FormatDateSlashes(ws.calendar.CalendarDate[299]);
  writeYears(lastStudied);
  window->Command1[2]->click();
  frmKensho* study = window->StudyWindow();
  ASSERT_NE(study, nullptr);
  std::string caption = study->Label4->text().toStdString();
  EXPECT_EQ(caption.rfind("年ごと　水準20　2005/01/04〜" + lastStudied + "　", 0), 0u) << caption;
  EXPECT_TRUE(caption.ends_with(" 計算")) << caption;
  EXPECT_EQ(passesShown(study), "812");
  int chartTop = study->Picture1->y();

  study->Combo1->setCurrentIndex(study->Result().LevelIndex(10));
  EXPECT_EQ(passesShown(study), "400");
  EXPECT_EQ(study->Label4->text().toStdString().rfind("年ごと　水準10　", 0), 0u);
  // Level 25 has no rows: the strip empties, the caption says so, and the chart keeps its place.
  study->Combo1->setCurrentIndex(study->Result().LevelIndex(25));
  EXPECT_TRUE(study->YearStrip.empty());
  EXPECT_NE(study->Label4->text().indexOf("この水準の結果はありません"), -1);
  EXPECT_EQ(study->Picture1->y(), chartTop);
  // Closed so the next click opens a fresh window that reads the rewritten file, since an open
  // study is only raised.
  study->close();

  writeYears("2099/01/01");
  window->Command1[2]->click();
  study = window->StudyWindow();
  ASSERT_NE(study, nullptr);
  EXPECT_TRUE(study->Label4->text().toStdString().ends_with("※このデータとは最終日の異なる株価から計算"));
}

// The chart window leaves weekly bars behind; the study still studies the daily ones and leaves the
// weekly time frame, its calendar and the chart's bars in place for what the user does next.
TEST_F(StudyWindowTest, StudiesDailyBarsAfterTheChartSwitchedToWeekly) {
  // Daily results are kept before the switch, to compare with the study opened afterwards.
  std::vector<std::vector<std::string>> daily = SummaryTexts();
  std::vector<StudyDayCount> dailyCounts = study->Result().levels[study->LevelIndex()].counts;
  int32_t firstStudied = study->Result().days.front().date;
  study->close();
  std::vector<float> weeks = testing::WeekdayCalendar(19990104);
  // A weekly calendar and prices for code 1301, and a result file of one row, so the result list
  // can open that stock's chart.
  ASSERT_TRUE(WriteCalendar(dir.path(), kWeekly, weeks));
  ASSERT_TRUE(WritePriceFile(dir.path(), kWeekly, 1301, testing::FlatSeries(500)));
  ASSERT_TRUE(WriteResultFile(dir.path(), 20050601, {{1, 1301, "極洋", 700}}));
  window->Command1[1]->click();
  frmResult* list = window->ResultWindow();
  ASSERT_NE(list, nullptr);
  // Selecting row 1 and double-clicking its cell opens the chart window.
  list->MSFlexGrid1->SetSelection(1, 1, 1, 1);
  testing::SendMouse(list->MSFlexGrid1->viewport(), QEvent::MouseButtonDblClick,
                     list->MSFlexGrid1->CellRect(1, 1).center(), Qt::LeftButton, Qt::LeftButton);
  ASSERT_NE(list->ChartWindow(), nullptr);
  // The second option switches the chart to weekly bars, which the workspace records.
  list->ChartWindow()->Option1[1]->click();
  ASSERT_EQ(ws.TimeFrame, kWeekly);
  int32_t firstWeek = ws.calendar.CalendarDate[1];
  EXPECT_EQ(firstWeek, 19990104);

  window->Command1[2]->click();
  study = window->StudyWindow();
  ASSERT_NE(study, nullptr);
  EXPECT_EQ(SummaryTexts(), daily);
  EXPECT_EQ(study->Result().days.front().date, firstStudied);
  const std::vector<StudyDayCount>& counts = study->Result().levels[study->LevelIndex()].counts;
  ASSERT_EQ(counts.size(), dailyCounts.size());
  for (std::size_t d = 0; d < counts.size(); ++d) {
    EXPECT_EQ(counts[d].passes, dailyCounts[d].passes) << d;
    EXPECT_EQ(counts[d].successes, dailyCounts[d].successes) << d;
  }
  // The workspace still holds the weekly frame, its calendar and the chart's bars for code 1301 at
  // the flat price of 500.
  EXPECT_EQ(ws.TimeFrame, kWeekly);
  EXPECT_EQ(ws.calendar.CalendarDate[1], firstWeek);
  EXPECT_EQ(ws.bars.CurrentCode, 1301);
  EXPECT_EQ(ws.bars.AdjClose[300], 500);
}
}  // namespace
}  // namespace kestrova
