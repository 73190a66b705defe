#pragma once
// The study window "検証結果": the summary of what a search would have found on every day from 101 to
// 299 per market phase beside the whole market of those days, and a chart with one bar per day and
// the market's line. A choice of the oversold level shows the study at that level; a click on a day
// asks for the result list of that day at that level.

#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

#include "data/status.h"
#include "data/workspace.h"
#include "screening/study.h"
#include "ui/platform/dialogs.h"

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;

namespace kestrova {

class PictureBox;

class frmKensho : public QWidget {
  Q_OBJECT

 public:
  // The summary is saved through `dialogs`, or through Qt's boxes over this window when none is given.
  frmKensho(Workspace& ws, QWidget* parent = nullptr, Dialogs* dialogs = nullptr);

  // Shows the window and runs the study, its lists kept in `memory`, showing its progress; then shows
  // the summary and the chart.
  Status Run(std::shared_ptr<StudyMemory> memory);
  const StudyResult& Result() const { return result_; }
  // The index in Result().levels of the oversold level chosen in Combo1.
  int LevelIndex() const;

  QLabel* Label1;            // progress while the study runs, then the legend
  QLabel* Label2;            // the caption of Combo1
  QComboBox* Combo1;         // the oversold level, the search's own at first
  QLabel* Verdict;           // the 20-day edge at that level against the market; against the index as its tip
  QScrollArea* SummaryArea;  // the summary table, scrolled sideways
  std::vector<std::vector<QLabel*>> Summary;    // the summary table, header row first
  QScrollArea* YearArea;                        // the per-year strip of the last history study, if any
  std::vector<std::vector<QLabel*>> YearStrip;  // its columns: the labels, then one per year
  PictureBox* Picture1;
  QAction* SummaryCopy;  // "コピー" in the right-button menu, as Ctrl+C
  QAction* SummarySave;  // "CSVで保存", as Ctrl+S

 signals:
  void DayChosen(int slot);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FillLevels();
  // Shows the year table that `kestrova-cli study --history --data-dir` left in the data directory.
  void ShowYears();
  int ChartTop() const;
  void ShowLevel();
  void ShowSummary();
  // The verdicts at the chosen level.
  void ShowVerdict();
  // The summary table's texts, header row first, for the clipboard.
  std::vector<QStringList> SummaryTexts() const;
  void DrawChart();
  void DrawBars();
  void DrawGrid();
  void ShowTip(double x);

  void SaveSummary();

  Workspace& ws_;
  QtDialogs qtDialogs_;
  Dialogs& dialogs_;
  StudyResult result_;
};

}  // namespace kestrova
