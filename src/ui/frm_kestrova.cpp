/*
 * Builds the program's main window: the market breadth ratio drawn as one box per slot over the
 * calendar, a cursor line with a date label, and four buttons. The constructor lays out the
 * controls and sends clicks, presses, drags and keys on the chart to the cursor. Load and Reload
 * read the data directory and its daily calendar. DrawBreadthChart then recomputes the ratios,
 * draws the scale, the month marks and the segments, and puts the cursor on the last bar. The
 * buttons run a search, show the result list, the study or the history; each companion window is
 * held by a QPointer and is only brought to the front while it is visible. Closing the window
 * closes the companions and quits the application.
 */
#include "ui/frm_kestrova.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include "data/calendar.h"
#include "data/import_marker.h"
#include "data/study_files.h"
#include "demo/demo_mark.h"
#include "indicators/breadth.h"
#include "screening/market_phase.h"
#include "screening/study.h"
#include "screening/study_files.h"
#include "ui/breadth_chart.h"
#include "ui/chart_colors.h"
#include "ui/data_reading.h"
#include "ui/day_marks.h"
#include "ui/frm_kensaku_exe.h"
#include "ui/frm_kensho.h"
#include "ui/frm_result.h"
#include "ui/frm_rireki.h"
#include "ui/platform/desktop.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/picture_box.h"
#include "ui/program_help.h"
#include "ui/result_rules.h"
#include "ui/stock_opener.h"

namespace kestrova {

namespace {

// In twips, converted through Twips(). The chart picture starts this far down, below the button
// row, both here and in DrawBreadthChart.
constexpr int kChartTopTwips = 720;
// The label's preferred left edge, which PlaceLabel hands to DateLabelLeft.
constexpr int kLabelLeftTwips = 7920;
// Used as the label's top, as the gap after the last button, and as the gap from the window's
// right edge.
constexpr int kMarginTwips = 120;
const char* const kProgramTitle = "Velmora";
const QColor kDemoMarkColor(128, 128, 128);
const char* const kDemoMarkText = "デモ市場（模擬データ）";

QPushButton* MakeButton(QWidget* parent, const char* caption, const QRect& place, const QColor& color) {
  QPushButton* button = ColoredButton(parent, caption, place, color);
  button->setFont(GothicFont(11.25, true));
  return button;
}

}  // namespace

// Line1 is built on Picture1[0], so Picture1 must be initialised first; the header declares
// Picture1 before Line1, which gives that order.
frmKestrova::frmKestrova(Workspace& ws, Dialogs& dialogs)
    : Command1{MakeButton(this, "開始", TwipRect(120, 120, 1095, 495), QColor(255, 224, 192)),
               MakeButton(this, "結果", TwipRect(1440, 120, 1095, 495), QColor(255, 192, 192)),
               MakeButton(this, "検証", TwipRect(2760, 120, 1095, 495), QColor(192, 224, 255)),
               MakeButton(this, "履歴", TwipRect(4080, 120, 1095, 495), QColor(224, 224, 160))},
      Picture1{new PictureBox(this)},
      Line1(new LineControl(Picture1[0], kDayLineColor)),
      Label1(new QLabel("0000/00/00 000.00", this)),
      KeyHelpAction(new QAction("キー操作", this)),
      OpenByCodeAction(new QAction("銘柄コードで開く", this)),
      ws_(ws),
      dialogs_(dialogs) {
  setWindowTitle(kProgramTitle);
  setFont(GothicFont(9.75));
  resize(TwipSize(12120, 6930));
  SetBackColor(this, QColor(224, 224, 224));
  Picture1[0]->move(0, Twips(kChartTopTwips));
  Label1->setFont(GothicFont(12, true));
  Label1->move(Twips(kLabelLeftTwips), Twips(kMarginTwips));
  SetBackColor(Label1, Qt::white);
  Label1->adjustSize();
  // Narrowed, the window keeps the buttons and the whole date label side by side.
  setMinimumWidth(Command1.back()->geometry().right() + 2 * Twips(kMarginTwips) + Label1->width());
  for (int Index = 0; Index < static_cast<int>(Command1.size()); ++Index) {
    // Index is captured by value, so each button passes its own position to Command1_Click.
    connect(Command1[Index], &QPushButton::clicked, this, [this, Index] { Command1_Click(Index); });
    ReturnFocusAfterClick(Command1[Index], Picture1[0]);
  }
  ReturnFocusOnActivation(Picture1[0]);
  // Both a move and a press go to the same handler. A single click places the cursor just as a
  // drag does, and the handler ignores anything but the left button alone.
  connect(Picture1[0], &PictureBox::MouseMove, this,
          [this](Qt::MouseButtons buttons, double x, double) { Picture1_MouseMove(buttons, x); });
  connect(Picture1[0], &PictureBox::MouseDown, this,
          [this](Qt::MouseButtons buttons, double x, double) { Picture1_MouseMove(buttons, x); });
  connect(Picture1[0], &PictureBox::KeyDown, this, &frmKestrova::Picture1_KeyDown);
  // Focus given to the window passes on to the picture, where the KeyDown signal comes from.
  setFocusProxy(Picture1[0]);
  KeyHelpAction->setShortcut(QKeySequence::HelpContents);
  KeyHelpAction->setShortcutContext(Qt::ApplicationShortcut);  // F1 in every window of the program
  addAction(KeyHelpAction);
  connect(KeyHelpAction, &QAction::triggered, this, &frmKestrova::ShowKeyHelp);
  OpenByCodeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  addAction(OpenByCodeAction);
  // result_ converts to the result window it holds, or to null when there is none.
  connect(OpenByCodeAction, &QAction::triggered, this, [this] { OpenStockChart(ws_, dialogs_, this, result_); });
}

Status frmKestrova::Load() {
  CentreOnScreen(window());
  return LoadDataDir();
}

Status frmKestrova::Reload() {
  // The companions are closed before reading, so no window keeps showing the old directory's data;
  // the chart is redrawn only when loading succeeds.
  CloseCompanions();
  Status status = LoadDataDir();
  if (status) DrawBreadthChart();
  return status;
}

Status frmKestrova::LoadDataDir() {
  // With no directory given, ReadDataDir fills ws_.DataDir; otherwise the given one replaces it.
  if (givenDataDir_.empty()) {
    if (Status status = ReadDataDir(ws_.DataDir); !status) return status;
  } else {
    ws_.DataDir = givenDataDir_;
  }
  DataDirReading reading(ws_.DataDir, this);
  // frmResChart's option buttons change ws_.TimeFrame in the same workspace. Setting daily here
  // makes every load start from daily bars.
  ws_.TimeFrame = kDaily;
  if (Status status = LoadCalendar(ws_.DataDir, ws_.TimeFrame, ws_.calendar); !status) return status;
  return CheckMarketFiles(ws_.DataDir, ws_.TimeFrame);
}

void frmKestrova::DrawBreadthChart() {
  // Nothing is drawn while the window is minimised or flat; resizeEvent and changeEvent call here
  // again.
  if (IsMinimisedOrFlat(this)) return;
  PictureBox* chart = Picture1[0];
  chart->Cls();
  int top = Twips(kChartTopTwips);
  chart->setGeometry(0, top, width(), height() - top);
  DataDirReading reading(ws_.DataDir, this);
  // The slots written come back and are passed to BreadthChartRange together with the ratios.
  std::vector<int> written = ComputeBreadthRatio(ws_.DataDir, ws_.TimeFrame, ws_.BreadthRatio, ws_.bars);
  // Partial days are days: the bars of weeks and months carry no such mark.
  partialDays_ = ws_.TimeFrame == kDaily ? ReadPartialDays(ws_.DataDir) : std::set<int32_t>();
  // Cached for the End key, which puts the cursor back on this bar.
  int lastBar = static_cast<int>(ws_.bars.LastBar);
  lastBar_ = lastBar;
  ChartRange range = BreadthChartRange(ws_.BreadthRatio, written);
  // ChartTop and ChartBottom are kept as members for the cursor line, the scale and the month
  // lines. DrawScale counts a value as inside only when ChartBottom <= y <= ChartTop, so the
  // higher ratio is drawn at the top.
  ChartTop = range.ChartTop;
  ChartBottom = range.ChartBottom;
  chart->Scale(0, ChartTop, kChartWidth, ChartBottom);
  DrawScale();
  std::vector<RatioSegment> segments = BreadthSegments(ws_.BreadthRatio, lastBar);
  DrawMonthsAndSegments(lastBar, segments);
  // Drawn after the segments, whose places FreeCorner uses to find a corner the line leaves free.
  if (IsDemoMarket(ws_.DataDir)) DrawDemoMark(segments);
  chart->SetDrawWidth(1);
  // Each redraw puts the cursor on the last bar, so a resize also moves it there. The label's slot
  // is the cursor x plus kCursorOffset, the same conversion PlaceCursor uses.
  float x = LastBarCursorX(lastBar);
  Line1->Move(x, ChartTop, x, ChartBottom);
  ws_.CursorX = x;
  ShowLabel(static_cast<int>(x) + kCursorOffset);
}

// The grid lines with their values at the right edge, each value centred on its line, clear of the
// month digits along the top.
void frmKestrova::DrawScale() {
  PictureBox* chart = Picture1[0];
  // The size of "300" reserves a column at the right edge for three-digit labels; the grid lines
  // stop short of it.
  double w = chart->TextWidth("300"), h = chart->TextHeight("300");
  for (int y : ScaleGridValues()) {
    // A line too close to the month digits along the top is skipped entirely, label included.
    if (!GridLineClearOfMonths(y, ChartTop, h)) continue;
    chart->Line(0, y, kChartWidth - w, y, chart->ForeColor());
    if (y > ChartTop || y < ChartBottom) continue;  // a line outside the range has no label to show
    chart->SetCurrentPosition(kChartWidth - w, y - h / 2);
    chart->KeepTextInside(QString::number(y));  // the label of a line near an edge stays whole
    chart->Print(QString::number(y));
  }
}

// Slot by slot: the month mark where the month changes, then the segment to the next slot.
void frmKestrova::DrawMonthsAndSegments(int lastBar, const std::vector<RatioSegment>& segments) {
  PictureBox* chart = Picture1[0];
  std::vector<MonthMark> marks = MonthMarks(ws_.calendar, lastBar);
  // One iterator walks the marks alongside the segments, so both must be in increasing x. The
  // iterator advances only when a mark's x equals a segment's x.
  auto mark = marks.begin();
  for (const RatioSegment& segment : segments) {
    if (mark != marks.end() && mark->x == segment.x) {
      chart->SetCurrentPosition(mark->x, ChartTop);
      chart->Print(QString::fromStdString(mark->digits));
      chart->SetDrawWidth(1);
      // The month line runs the full height, one unit left of the mark's x.
      chart->Line(mark->x - 1, ChartBottom, mark->x - 1, ChartTop, chart->ForeColor());
      ++mark;
    }
    // Each segment is a box one unit wide from `from` to `to`: filled in the falling colour, or an
    // outline in the rising colour.
    chart->Box(segment.x, segment.from, segment.x + 1, segment.to, segment.filled ? kFallingColor : kRisingColor,
               segment.filled);
  }
}

// A quiet grey note in a corner the line leaves free, inside the picture, on the background colour so
// that the month lines do not run through it.
void frmKestrova::DrawDemoMark(const std::vector<RatioSegment>& segments) {
  PictureBox* chart = Picture1[0];
  QString mark = kDemoMarkText;
  // Half a digit's width of padding on each side of the text.
  double pad = chart->TextWidth("0") / 2;
  double width = chart->TextWidth(mark) + 2 * pad, height = -chart->TextHeight(mark);
  // The limits keep the box clear of the scale-label column on the right and of one line of digit
  // height.
  MarkPlace place = FreeCorner(segments, {ChartTop, ChartBottom}, static_cast<float>(width), static_cast<float>(height),
                               static_cast<float>(kChartWidth - chart->TextWidth("300")),
                               static_cast<float>(-chart->TextHeight("00")));
  chart->Box(place.left, place.top, place.left + width, place.top - height, chart->BackColor(), true);
  chart->SetCurrentPosition(place.left + pad, place.top);
  chart->KeepTextInside(mark);
  // The chart's own text colour is put back after printing, for the drawing that follows.
  QColor text = chart->ForeColor();
  chart->SetForeColor(kDemoMarkColor);
  chart->Print(mark);
  chart->SetForeColor(text);
}

void frmKestrova::PlaceCursor(float x) {
  Line1->Move(x, ChartTop, x, ChartBottom);
  ws_.CursorX = x;
  // The line always moves; the label is updated only when LabelFollowsCursor(x) is true.
  if (LabelFollowsCursor(x)) ShowLabel(static_cast<int>(x) + kCursorOffset);
}

void frmKestrova::ShowLabel(int slot) {
  Label1->setText(QString::fromStdString(CursorLabelText(ws_.calendar, ws_.BreadthRatio, slot) +
                                         PartialDayNote(CalendarDateAt(ws_.calendar, slot), partialDays_)));
  Label1->adjustSize();
  PlaceLabel();
}

void frmKestrova::PlaceLabel() {
  // DateLabelLeft gets the preferred left, the label width, the right limit, and the first
  // position clear of the last button.
  int left = DateLabelLeft(Twips(kLabelLeftTwips), Label1->width(), width() - Twips(kMarginTwips),
                           Command1.back()->geometry().right() + Twips(kMarginTwips));
  Label1->move(left, Label1->y());
}

// Each of these converts its QPointer, which reads null once the window object has been destroyed.
frmResult* frmKestrova::ResultWindow() const { return result_; }

frmKensho* frmKestrova::StudyWindow() const { return study_; }

frmResult* frmKestrova::StudyDayWindow() const { return studyDay_; }

frmRireki* frmKestrova::HistoryWindow() const { return history_; }

void frmKestrova::resizeEvent(QResizeEvent*) {
  PlaceLabel();
  DrawBreadthChart();
}

void frmKestrova::changeEvent(QEvent* event) {
  // The chart is redrawn on restore because DrawBreadthChart skips drawing while the window is
  // minimised.
  if (RestoresFromMinimised(this, event)) DrawBreadthChart();
  QWidget::changeEvent(event);
}

void frmKestrova::CloseCompanions() {
  if (result_) result_->close();
  if (study_) study_->close();
  if (studyDay_) studyDay_->close();
  if (history_) history_->close();
}

void frmKestrova::closeEvent(QCloseEvent* event) {
  // The companions are closed before the window accepts the close, and the application then quits.
  CloseCompanions();
  event->accept();
  QCoreApplication::quit();
}

void frmKestrova::Picture1_MouseMove(Qt::MouseButtons buttons, double x) {
  // This compares for equality, so the left button held together with another button moves
  // nothing.
  if (buttons != Qt::LeftButton) return;
  PlaceCursor(PointerCursorX(x));
}

// Home and End jump to the first searchable slot and to the last bar. The arrows step from the
// line's current x through MovedCursorX, and any other key is ignored.
void frmKestrova::Picture1_KeyDown(int key) {
  CursorKey step;
  switch (key) {
    case Qt::Key_Home:
      return PlaceCursor(FirstSearchableCursorX());
    case Qt::Key_End:
      return PlaceCursor(LastBarCursorX(lastBar_));
    case Qt::Key_Left:
      step = CursorKey::kLeft;
      break;
    case Qt::Key_Right:
      step = CursorKey::kRight;
      break;
    case Qt::Key_Up:
      step = CursorKey::kUp;
      break;
    case Qt::Key_Down:
      step = CursorKey::kDown;
      break;
    default:
      return;
  }
  PlaceCursor(MovedCursorX(static_cast<float>(Line1->X1()), step));
}

void frmKestrova::ShowKeyHelp() { dialogs_.MessageBox(ShortcutListText(), "キー操作", MessageButtons::kOk); }

// The buttons are 開始, 結果, 検証 and 履歴 in that order. Index 0 shows the list only after a search that
// ran, while index 1 shows it at once.
void frmKestrova::Command1_Click(int Index) {
  DataDirReading reading(ws_.DataDir, this);
  if (Index == 2) return ShowStudy();
  if (Index == 3) return ShowHistory();
  if (Index == 0 && !StartSearch()) return;
  ShowResult();
}

bool frmKestrova::StartSearch() {
  // A refused phase only shows its message. Any other phase asks OK or Cancel, and Cancel stops
  // the search.
  PhaseDecision decision = MarketPhaseCheck(ws_);
  if (decision.phase == MarketPhase::kRefused) {
    dialogs_.MessageBox(decision.text, decision.title, MessageButtons::kOk);
    return false;
  }
  if (!dialogs_.MessageBox(decision.text, decision.title, MessageButtons::kOkCancel)) return false;
  ScreeningOutcome outcome;
  {
    frmKensakuExe progress(ws_, this);
    outcome = progress.Run();
  }
  if (!outcome.status) {
    dialogs_.MessageBox(outcome.status.message(), kProgramTitle, MessageButtons::kOk);
    return false;
  }
  RecordSearch(dialogs_, ws_.DataDir, decision.phase, outcome.searchDate, outcome.passes);
  return true;
}

// Building the list happens only when the window is not open; an open one only comes to the front.
void frmKestrova::ShowResult() {
  if (result_ && result_->isVisible()) {
    result_->raise();
    result_->activateWindow();
    return;
  }
  // A new list is built only here, when no visible window exists; Load fills it.
  result_ = new frmResult(ws_, this, &dialogs_);
  result_->Load();
}

void frmKestrova::ShowHistory() {
  if (history_ && history_->isVisible()) {
    history_->raise();
    history_->activateWindow();
    return;
  }
  history_ = new frmRireki(ws_, this, dialogs_);
  history_->Load();
}

void frmKestrova::ShowStudy() {
  if (study_ && study_->isVisible()) {
    study_->raise();
    study_->activateWindow();
    return;
  }
  study_ = new frmKensho(ws_, this, &dialogs_);
  // Connected before Run, so a day chosen in the window reaches ShowStudyDay.
  connect(study_, &frmKensho::DayChosen, this, &frmKestrova::ShowStudyDay);
  // studyMemory_ is passed in so the next study window finds this one's lists.
  if (Status status = study_->Run(studyMemory_); !status) {
    study_->close();
    dialogs_.MessageBox(status.message(), kProgramTitle, MessageButtons::kOk);
  }
}

// The day's list is written to its own file, never over the result file of the last search, and shown
// in one result window of its own, titled with the day and the level, that every later day reuses.
void frmKestrova::ShowStudyDay(int slot) {
  DataDirReading reading(ws_.DataDir, this);
  // The signal comes from study_, so the window exists here. Result and level are read from it,
  // not from the workspace.
  const StudyResult& study = study_->Result();
  int level = study_->LevelIndex();
  if (Status status = WriteStudyDayFile(ws_.DataDir, study, level, slot); !status) {
    dialogs_.MessageBox(status.message(), kProgramTitle, MessageButtons::kOk);
    return;
  }
  // Created once and given the day file's path, which depends only on the data directory; later
  // days reuse it and reload.
  if (!studyDay_) {
    studyDay_ = new frmResult(ws_, this, &dialogs_);
    studyDay_->SetResultFile(StudyDayFilePath(ws_.DataDir));
  }
  float oversold = study.levels[level].oversold;
  // The date comes from the study's own calendar, indexed by the chosen slot.
  int32_t date = study.calendar.CalendarDate[slot];
  studyDay_->setWindowTitle(
      QString::fromStdString(StudyDayListTitle(date, oversold) + PartialDayNote(date, study_->PartialDays())));
  // The level is set before Load, so the list is built at the chosen oversold level.
  studyDay_->SetLevel(oversold);
  studyDay_->Load();
  studyDay_->raise();
  studyDay_->activateWindow();
}

}  // namespace kestrova
