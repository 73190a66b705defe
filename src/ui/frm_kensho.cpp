/*
 * Shows the outcome of a study and lets the user pick the oversold level it is judged at. Run
 * first runs the study, with progress in Label1. It then fills the level combo, reads the optional
 * year file and shows the chosen level. ShowLevel refreshes the summary table, verdict, year strip
 * and chart from result_ at LevelIndex(). The table's labels are made once, on a
 * sideways-scrolling sheet with a fixed panel over its first two columns. The year strip is
 * rebuilt on each level change. Moving over the chart shows a day's tip, and a left click emits
 * that day's slot.
 */
#include "ui/frm_kensho.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolTip>
#include <algorithm>
#include <array>

#include "data/formats.h"
#include "data/import_marker.h"
#include "data/study_files.h"
#include "screening/study_tables.h"
#include "ui/breadth_chart.h"
#include "ui/chart_colors.h"
#include "ui/platform/desktop.h"
#include "ui/platform/flex_grid.h"
#include "ui/platform/picture_box.h"
#include "ui/result_export.h"
#include "ui/study_chart.h"

namespace kestrova {

namespace {

constexpr int kLevelTop = 720;
constexpr int kSummaryTop = 1140;
constexpr int kRowHeight = 300;
constexpr int kSummaryRows = 10;
// The table scrolls sideways within the window: its bar lies below the rows.
constexpr int kScrollBarHeight = 300;
// The note comes at 1140 + 10 × 300 + 300 = 4440 twips, and the chart at 4440 + 300 + 60 = 4800.
constexpr int kNoteTop = kSummaryTop + kSummaryRows * kRowHeight + kScrollBarHeight;
constexpr int kChartTop = kNoteTop + kRowHeight + 60;
constexpr int kYearLabelWidth = 1300;
constexpr int kYearWidth = 1000;
constexpr std::array<int, 16> kColumnWidths = {1200, 1000, 600,  900,  1100, 1200, 1300, 1500,
                                               1100, 1900, 1300, 2000, 1400, 2000, 1400, 2000};
// The first two columns, 局面 and 対象, stay in place while the others scroll sideways.
constexpr int kFrozenWidth = 120 + kColumnWidths[0] + kColumnWidths[1];
constexpr float kShareTop = 110;
constexpr float kShareBottom = -8;
const QColor kBottomZoneColor(255, 96, 0);
const QColor kReboundColor(0, 112, 255);
const QColor kPassCountColor(96, 96, 96);
const QColor kBaselineColor(0, 160, 64);
const QColor kWindowColor(255, 255, 224);
const QColor kUnsettledBandColor(224, 224, 224);
const QColor kPartialDayColor(160, 0, 160);
constexpr float kPartialMarkTop = -2;  // the mark stands below the bars' base line

// The header row green, the market's rows grey, the edge rows yellow.
QColor SummaryRowColor(int row) {
  if (row == 0) return QColor(192, 255, 192);
  // Data rows cycle in threes: rows 1, 4 and 7 are white, 2, 5 and 8 grey, and 3, 6 and 9 yellow.
  // For example, row 5 gives (5 − 1) % 3 = 1, which is grey.
  switch ((row - 1) % 3) {
    case 1:
      return QColor(232, 232, 232);
    case 2:
      return QColor(255, 255, 192);
    default:
      return QColor(255, 255, 255);
  }
}

// A sheet for labels, to be put into a scroll area once they are on it (so that they show with it).
QWidget* MakeSheet(int widthTwips, int heightTwips) {
  // The sheet has no parent here. Once the scroll area takes it through setWidget, the area owns
  // it.
  auto* sheet = new QWidget;
  SetBackColor(sheet, kWindowColor);
  sheet->resize(TwipSize(widthTwips, heightTwips));
  return sheet;
}

// Puts the sheet into `area`, which scrolls it sideways only.
void PutSheet(QScrollArea* area, QWidget* sheet) {
  area->setWidget(sheet);
  area->setFrameShape(QFrame::NoFrame);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The labels of the table on a sheet as wide as all its columns, inside `area`; those of the first
// columns (局面, 対象) on `frozen`, which stands over the sheet's left edge so that they stay while the
// others scroll under it.
std::vector<std::vector<QLabel*>> MakeSummaryLabels(QScrollArea* area, QWidget* frozen) {
  // The columns add up to 21900 twips, so the sheet is 22020 + 120 = 22140 wide, with a 120 margin
  // on each side.
  int sheetWidth = 120;
  for (int width : kColumnWidths) sheetWidth += width;
  QWidget* sheet = MakeSheet(sheetWidth + 120, kSummaryRows * kRowHeight);
  SetBackColor(frozen, kWindowColor);
  frozen->resize(TwipSize(kFrozenWidth, kSummaryRows * kRowHeight));
  std::vector<std::vector<QLabel*>> rows(kSummaryRows);
  for (int row = 0; row < kSummaryRows; ++row) {
    int left = 120;
    for (int width : kColumnWidths) {
      // The fixed panel and the scroll area both start at x 0, so a fixed label sits where its
      // column would be on the sheet. The sheet leaves that space empty under the panel.
      QLabel* label = new QLabel(left < kFrozenWidth ? frozen : sheet);
      // Each label is 30 twips smaller than its cell, so the window colour shows between cells as
      // grid lines.
      label->setGeometry(TwipRect(left, row * kRowHeight, width - 30, kRowHeight - 30));
      label->setAlignment((left < kFrozenWidth ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
      SetBackColor(label, SummaryRowColor(row));
      rows[row].push_back(label);
      left += width;
    }
  }
  PutSheet(area, sheet);
  return rows;
}

// One column of labels per column of cells; the first column holds the row labels, in the header's
// green.
std::vector<std::vector<QLabel*>> MakeYearLabels(QScrollArea* area,
                                                 const std::vector<std::vector<std::string>>& cells) {
  // Every column must have as many cells as the first, and cells must not be empty. For example, 3
  // columns give a sheet 120 + 1300 + 2 × 1000 + 120 = 3540 twips wide.
  int rows = static_cast<int>(cells.front().size());
  QWidget* sheet =
      MakeSheet(120 + kYearLabelWidth + static_cast<int>(cells.size() - 1) * kYearWidth + 120, rows * kRowHeight);
  std::vector<std::vector<QLabel*>> columns;
  int left = 120;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    int width = c == 0 ? kYearLabelWidth : kYearWidth;
    std::vector<QLabel*>& column = columns.emplace_back();
    for (int row = 0; row < rows; ++row) {
      QLabel* label = new QLabel(QString::fromStdString(cells[c][static_cast<std::size_t>(row)]), sheet);
      label->setGeometry(TwipRect(left, row * kRowHeight, width - 30, kRowHeight - 30));
      label->setAlignment((c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
      // The row-label column and the header row take the header green; every other cell is white.
      SetBackColor(label, c == 0 || row == 0 ? SummaryRowColor(0) : SummaryRowColor(1));
      column.push_back(label);
    }
    left += width;
  }
  PutSheet(area, sheet);
  return columns;
}

}  // namespace

frmKensho::frmKensho(Workspace& ws, QWidget* parent, Dialogs* dialogs)
    : QWidget(parent, Qt::Window),
      Label1(new QLabel(this)),
      Label2(new QLabel("売られ過ぎ水準：", this)),
      Combo1(new QComboBox(this)),
      Verdict(new QLabel(this)),
      SummaryArea(new QScrollArea(this)),
      SummaryFrozen(new QWidget(this)),
      Summary(MakeSummaryLabels(SummaryArea, SummaryFrozen)),
      Label3(new QLabel(this)),
      Label4(new QLabel(this)),
      YearArea(new QScrollArea(this)),
      Picture1(new PictureBox(this)),
      SummaryCopy(new QAction("コピー", this)),
      SummarySave(new QAction("CSVで保存", this)),
      ws_(ws),
      dialogs_(dialogs ? *dialogs : qtDialogs_) {
  // When no Dialogs is passed, the window's own qtDialogs_ is used, parented to this window.
  qtDialogs_.SetParent(this);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("検証結果");
  setFont(GothicFont(9.75));
  resize(TwipSize(10260, 10140));
  SetBackColor(this, kWindowColor);
  Label1->move(Twips(120), Twips(120));
  SetBackColor(Label1, QColor(255, 255, 192));
  Label2->move(Twips(120), Twips(kLevelTop + 60));
  Label2->adjustSize();
  Combo1->setGeometry(TwipRect(120 + 1800, kLevelTop, 900, 330));
  Combo1->setToolTip("合格とする合成オシレーターの上限（検索は20）");
  Verdict->move(Twips(120 + 1800 + 900 + 240), Twips(kLevelTop + 60));
  Label3->move(Twips(120), Twips(kNoteTop));
  SetForeColor(Label3, kUnsettledColor);
  // The year strip and its caption stay hidden until ReadYears finds a year file.
  YearArea->setVisible(false);
  Label4->setVisible(false);
  Picture1->setMouseTracking(true);
  // eventFilter takes the chart's left clicks to choose a day.
  Picture1->installEventFilter(this);
  connect(Picture1, &PictureBox::MouseMove, this, [this](Qt::MouseButtons, double x, double) { ShowTip(x); });
  SummaryCopy->setShortcut(QKeySequence::Copy);  // the window's, whichever control has the focus
  addAction(SummaryCopy);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(SummaryCopy, &QAction::triggered, this, [this] { CopyTable(SummaryTexts()); });
  SummarySave->setShortcut(QKeySequence::Save);
  addAction(SummarySave);
  connect(SummarySave, &QAction::triggered, this, &frmKensho::SaveSummary);
}

void frmKensho::SaveSummary() {
  // Before the study has produced days there is nothing to save.
  if (result_.days.empty()) return;
  float oversold = result_.levels[LevelIndex()].oversold;
  SaveCsvFile(dialogs_, StudyExportFileName(result_.days.front().date, result_.days.back().date, oversold),
              StudyExportTable(StudySummaryTable(result_, LevelIndex()), oversold));
}

Status frmKensho::Run(std::shared_ptr<StudyMemory> memory) {
  CentreOnScreen(this);
  ShowNow(this);
  StudyRun run;
  run.memory = std::move(memory);
  run.progress = [this, shown = -1](int item, float code) mutable {
    // shown starts at -1, so item 0 is shown. After that the text changes only when item / 100
    // changes: items 0 to 99 share one text, and 100 brings the next. repaint paints at once
    // because RunStudy holds this thread until it returns.
    if (item / 100 == shown) return;  // a new text every hundred stocks
    shown = item / 100;
    Label1->setText(QString::fromStdString("検証中：[" + std::to_string(item) + "]" + FormatShortestFloat(code)));
    Label1->adjustSize();
    Label1->repaint();
  };
  Status status = RunStudy(ws_, kStudyFirstSlot, kStudyLastSlot, DefaultOversoldLevels(), result_, run);
  // On failure the combo, table and chart stay empty.
  if (!status) return status;
  partialDays_ = ReadPartialDays(ws_.DataDir);
  Label1->setText(QString::fromStdString(StudyLegend(result_, partialDays_)));
  Label1->adjustSize();
  Label3->setText(QString::fromStdString(StudyNote(result_)));
  Label3->adjustSize();
  // The levels are filled before ReadYears and ShowLevel, because ShowLevel reads the chosen index
  // and ShowYears reads yearFile_.
  FillLevels();
  ReadYears();
  ShowLevel();
  return status;
}

void frmKensho::ReadYears() {
  yearFile_ = ReadHistoryYearFile(ws_.DataDir);
  std::optional<int64_t> written = HistoryYearFileTime(ws_.DataDir);
  // The caption gets the year file's time; it stays empty when there is no time.
  if (written) yearComputed_ = QDateTime::fromSecsSinceEpoch(*written).toString("yyyy/MM/dd HH:mm").toStdString();
  YearArea->setVisible(!yearFile_.empty());
  Label4->setVisible(!yearFile_.empty());
  if (yearFile_.empty()) return;
  // The window grows by exactly what the year strip takes, ChartTop() − 4800 twips, so the chart
  // keeps its height.
  resize(width(), height() + ChartTop() - Twips(kChartTop));  // the chart keeps its height, as the screen allows
  CentreOnScreen(this);
}

void frmKensho::ShowYears() {
  if (yearFile_.empty()) return;
  float oversold = result_.levels[LevelIndex()].oversold;
  std::vector<std::vector<std::string>> rows = YearRowsAt(yearFile_, oversold);
  Label4->setText(QString::fromStdString(YearStripCaption(rows, oversold, yearComputed_, result_.days.back().date)));
  Label4->adjustSize();
  std::vector<std::vector<std::string>> cells = YearStripCells(rows);
  YearStrip.clear();
  if (cells.empty()) {
    // With no cells, an empty sheet the strip's height replaces the old labels. YearStrip was
    // cleared first because replacing the area's widget deletes the old sheet and the labels on
    // it.
    YearArea->setWidget(MakeSheet(120, kYearStripRows * kRowHeight));
    return;
  }
  YearStrip = MakeYearLabels(YearArea, cells);
}

int frmKensho::ChartTop() const {
  if (yearFile_.empty()) return Twips(kChartTop);
  // Without years the chart starts at 4800 twips. With years it moves down by the caption row, the
  // strip's rows, its scroll bar and a 120 gap.
  return Twips(kChartTop + kRowHeight + kYearStripRows * kRowHeight + kScrollBarHeight + 120);
}

// An empty combo gives -1, which becomes index 0.
int frmKensho::LevelIndex() const { return std::max(0, Combo1->currentIndex()); }

void frmKensho::FillLevels() {
  for (const StudyLevel& level : result_.levels)
    Combo1->addItem(QString::fromStdString(FormatShortestFloat(level.oversold)));
  // The index is set before the signal is connected, so filling and choosing the search's level do
  // not run ShowLevel twice.
  Combo1->setCurrentIndex(result_.SearchLevelIndex());
  connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { ShowLevel(); });
}

void frmKensho::ShowLevel() {
  ShowSummary();
  ShowVerdict();
  ShowYears();
  DrawChart();
}

void frmKensho::ShowVerdict() {
  std::array<std::string, 2> verdicts = EdgeVerdicts(MeansOfDays(result_, LevelIndex()), kComposedIndexName);
  Verdict->setText(QString::fromStdString("判定：" + verdicts[0]));
  Verdict->setToolTip(QString::fromStdString(verdicts[1]));
  Verdict->adjustSize();
}

void frmKensho::ShowSummary() {
  std::vector<std::vector<std::string>> table = StudySummaryTable(result_, LevelIndex());
  // Table rows past the ten label rows are dropped. A row must not have more cells than the
  // sixteen labels of a row.
  for (std::size_t row = 0; row < table.size() && row < Summary.size(); ++row) {
    for (std::size_t col = 0; col < table[row].size(); ++col) {
      Summary[row][col]->setText(QString::fromStdString(table[row][col]));
    }
  }
}

std::vector<QStringList> frmKensho::SummaryTexts() const {
  std::vector<QStringList> rows;
  for (const std::vector<QLabel*>& labels : Summary) {
    QStringList texts;
    for (const QLabel* label : labels) texts << label->text();
    rows.push_back(texts);
  }
  return rows;
}

void frmKensho::resizeEvent(QResizeEvent*) {
  SummaryArea->setGeometry(0, Twips(kSummaryTop), width(), Twips(kSummaryRows * kRowHeight + kScrollBarHeight));
  SummaryFrozen->move(0, Twips(kSummaryTop));
  // The fixed panel is raised over the scroll area each time, so the first two columns cover the
  // sheet scrolling beneath them.
  SummaryFrozen->raise();
  if (!yearFile_.empty()) {
    Label4->move(Twips(120), Twips(kChartTop));
    YearArea->setGeometry(0, Twips(kChartTop + kRowHeight), width(),
                          Twips(kYearStripRows * kRowHeight + kScrollBarHeight));
  }
  int top = ChartTop();
  // The chart fills the rest of the window, at least one pixel tall even when the window is
  // shorter than its top.
  Picture1->setGeometry(0, top, width(), std::max(1, height() - top));
  // Before Run has produced days there is nothing to draw.
  if (!result_.days.empty()) DrawChart();
}

// The share of successes per day as bars in the phase's colour, the market's share as a green line,
// the pass counts as a grey line on a scale of their own (the largest count at 100), then over them
// the grid every 10 % with its values at the right edge and the month marks.
void frmKensho::DrawChart() {
  PictureBox* chart = Picture1;
  chart->Cls();
  // The top is 110 and the bottom is -8, so y grows upward and shares from 0 to 100 fit with room
  // for month digits above and partial marks below. Bands are drawn first so that bars, marks and
  // grid lie over them.
  chart->Scale(kStudyChartLeft, kShareTop, kStudyChartRight, kShareBottom);
  DrawUnsettledDays();
  DrawBars();
  DrawPartialDays();
  DrawGrid();
}

void frmKensho::DrawUnsettledDays() {
  for (const StudyDay& day : result_.days) {
    if (LaterHighSettled(day.listedSlot)) continue;
    // A day's x is its slot minus 20, so slot 25 stands at x 5. The band is one unit wide and
    // spans the full height.
    float x = static_cast<float>(day.slot - 20);
    Picture1->Box(x - 0.5, kShareBottom, x + 0.5, kShareTop, kUnsettledBandColor, true);
  }
}

void frmKensho::DrawPartialDays() {
  for (const StudyDay& day : result_.days) {
    if (!partialDays_.count(day.date)) continue;
    float x = static_cast<float>(day.slot - 20);
    // The mark spans from -7 up to -2, under the bars' base line at 0, and is 0.8 units wide.
    Picture1->Box(x - 0.4, kShareBottom + 1, x + 0.4, kPartialMarkTop, kPartialDayColor, true);
  }
}

void frmKensho::DrawBars() {
  PictureBox* chart = Picture1;
  std::vector<StudyBar> bars = StudyBars(result_, LevelIndex());
  // most starts at 1, so the scale never divides by zero. For example, 5 passes with a largest
  // count of 20 plot at 25.
  int most = 1;
  for (const StudyBar& bar : bars) most = std::max(most, bar.passes);
  for (const StudyBar& bar : bars) {
    // Days with no passes get no bar but still take part in both lines.
    if (bar.passes > 0) {
      chart->Box(bar.x - 0.4, 0, bar.x + 0.4, bar.share, bar.bottomZone ? kBottomZoneColor : kReboundColor, true);
    }
  }
  chart->SetDrawWidth(2);
  for (std::size_t i = 1; i < bars.size(); ++i) {
    chart->Line(bars[i - 1].x, bars[i - 1].baselineShare, bars[i].x, bars[i].baselineShare, kBaselineColor);
  }
  chart->SetDrawWidth(1);
  for (std::size_t i = 1; i < bars.size(); ++i) {
    chart->Line(bars[i - 1].x, 100.0 * bars[i - 1].passes / most, bars[i].x, 100.0 * bars[i].passes / most,
                kPassCountColor);
  }
}

void frmKensho::DrawGrid() {
  PictureBox* chart = Picture1;
  // The width of "100" is kept free at the right edge, so grid lines stop short of the values
  // printed there.
  double w = chart->TextWidth("100"), h = chart->TextHeight("100");
  for (int y = 0; y <= 100; y += 10) {
    // Lines at 0, 50 and 100 are solid and carry their value; the others are dotted and
    // unlabelled.
    chart->SetDrawStyle(y % 50 == 0 ? PictureBox::DrawStyle::kSolid : PictureBox::DrawStyle::kDot);
    chart->Line(kStudyChartLeft, y, kStudyChartRight - w, y, chart->ForeColor());
    if (y % 50 != 0) continue;
    chart->SetCurrentPosition(kStudyChartRight - w, y - h / 2);
    chart->Print(QString::number(y));
  }
  chart->SetDrawStyle(PictureBox::DrawStyle::kSolid);
  for (const MonthMark& mark : MonthMarks(result_.calendar, kStudyLastSlot)) {
    // Month marks within one unit of the left edge are skipped.
    if (mark.x < kStudyChartLeft + 1) continue;
    chart->Line(mark.x - 0.5, kShareBottom, mark.x - 0.5, kShareTop, chart->ForeColor());
    chart->SetCurrentPosition(mark.x - 0.5, kShareTop);
    chart->Print(QString::fromStdString(mark.digits));
  }
}

void frmKensho::ShowTip(double x) {
  // Outside every day d is -1, and the empty tip clears the chart's tooltip.
  int d = StudyDayIndexAt(result_, x);
  QString tip;
  if (d >= 0) {
    tip = QString::fromStdString(StudyDayTip(result_.days[d], result_.levels[LevelIndex()].counts[d]) +
                                 StudyDayMarks(result_.days[d], partialDays_));
  }
  Picture1->setToolTip(tip);
  // The tip is shown at the pointer at once, not after the usual hover delay.
  if (!tip.isEmpty() && Picture1->underMouse()) QToolTip::showText(QCursor::pos(), tip, Picture1);
}

bool frmKensho::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Picture1 && event->type() == QEvent::MouseButtonPress) {
    auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() == Qt::LeftButton) {
      int d = StudyDayIndexAt(result_, Picture1->UserPoint(press->position()).x());
      if (d >= 0) emit DayChosen(result_.days[d].slot);
      // Left presses are consumed even when they hit no day; other buttons go on to the chart.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kestrova
