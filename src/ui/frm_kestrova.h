#pragma once
// The main window: the market breadth ratio over the calendar with the magenta date cursor, moved by
// the mouse (left button) or the arrow keys, the cursor day's date and ratio, and the two buttons that
// start a search on that day and show the result list, the study and the history of searches; Ctrl+G
// opens the chart of any stock. Closing it ends the program.

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/status.h"
#include "data/workspace.h"
#include "screening/study_memory.h"
#include "ui/breadth_chart.h"

class QAction;
class QLabel;
class QPushButton;

namespace kestrova {

class Dialogs;
class LineControl;
class PictureBox;
class frmKensho;
class frmResult;
class frmRireki;

class frmKestrova : public QWidget {
  Q_OBJECT

 public:
  frmKestrova(Workspace& ws, Dialogs& dialogs);

  // The load handler: centres the window, reads the data directory from `driver`, sets the daily time
  // frame and loads its calendar, and checks the market series' price files. A missing file or a
  // calendar that cannot be right fails with a message naming the file; the program then ends.
  Status Load();
  // The directory Load and Reload open instead of the one `driver` names; "" reads `driver` again.
  void UseDataDir(std::string dataDir) { givenDataDir_ = std::move(dataDir); }
  // Opens the data directory again, as Load does, and draws it; the windows that show the old data
  // are closed first.
  Status Reload();
  // Erases and redraws the chart from freshly computed ratios and puts the cursor on the last bar.
  void DrawBreadthChart();
  // Moves the cursor line to x; the label follows while the cursor stays on the chart.
  void PlaceCursor(float x);

  // The result window while it is open.
  frmResult* ResultWindow() const;
  // The study window while it is open.
  frmKensho* StudyWindow() const;
  // The list of a day chosen in the study while it is open.
  frmResult* StudyDayWindow() const;

  // The history of searches while it is open.
  frmRireki* HistoryWindow() const;

  std::array<QPushButton*, 4> Command1;
  std::array<PictureBox*, 1> Picture1;
  LineControl* Line1;
  QLabel* Label1;
  QAction* KeyHelpAction;     // F1: the list of every key
  QAction* OpenByCodeAction;  // Ctrl+G: 銘柄コードで開く
  float ChartTop = 0;
  float ChartBottom = 170;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Command1_Click(int Index);
  void Picture1_MouseMove(Qt::MouseButtons buttons, double x);
  void Picture1_KeyDown(int key);
  void ShowKeyHelp();

  void DrawScale();
  void DrawMonthsAndSegments(int lastBar, const std::vector<RatioSegment>& segments);
  void DrawDemoMark(const std::vector<RatioSegment>& segments);
  void ShowLabel(int slot);
  void PlaceLabel();
  // The market phase check and, on OK, the screening run in its progress window; true when it ran.
  bool StartSearch();
  void ShowResult();
  // The study of every past day in its own window; an open one only comes to the front.
  void ShowStudy();
  // The result list of one studied day, from its own file.
  void ShowStudyDay(int slot);
  // The history of searches; an open one only comes to the front.
  void ShowHistory();

  Status LoadDataDir();
  void CloseCompanions();

  Workspace& ws_;
  Dialogs& dialogs_;
  std::string givenDataDir_;
  int lastBar_ = 0;                // LastBar of the breadth series as last drawn
  std::set<int32_t> partialDays_;  // as the directory named them at the last drawing, on daily bars
  QPointer<frmResult> result_;
  QPointer<frmKensho> study_;
  // Where every study keeps its lists, so that the next study window finds the pages of the last one.
  std::shared_ptr<StudyMemory> studyMemory_ = std::make_shared<StudyMemory>();
  QPointer<frmResult> studyDay_;  // the list of the day last chosen in the study
  QPointer<frmRireki> history_;
};

}  // namespace kestrova
