#pragma once
// The study window "検証結果": the summary of what a search would have found on every day from 101 to
// 299 per market phase beside the whole market of those days, and a chart with one bar per day and
// the market's line. A choice of the oversold level shows the study at that level; a click on a day
// asks for the result list of that day at that level.

#include <QStringList>
#include <QWidget>
#include <memory>
#include <set>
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
  // The partial days of the data directory as the study found it.
  const std::set<int32_t>& PartialDays() const { return partialDays_; }

  QLabel* Label1;            // progress while the study runs, then the legend
  QLabel* Label2;            // the caption of Combo1
  QComboBox* Combo1;         // the oversold level, the search's own at first
  QLabel* Verdict;           // the 20-day edge at that level against the market; against the index as its tip
  QScrollArea* SummaryArea;  // the summary table, scrolled sideways
  QWidget* SummaryFrozen;    // its first two columns, which stay in place
  std::vector<std::vector<QLabel*>> Summary;    // the summary table, header row first
  QLabel* Label3;                               // under the table: the grey days' note
  QLabel* Label4;                               // the caption of the per-year strip
  QScrollArea* YearArea;                        // the per-year strip of the last history study, if any
  std::vector<std::vector<QLabel*>> YearStrip;  // its columns at the chosen level: the labels, then one per year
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
  // Reads the year table that `kestrova-cli study --history --data-dir` left in the data directory.
  void ReadYears();
  // Shows its years at the chosen level, with the caption.
  void ShowYears();
  int ChartTop() const;
  void ShowLevel();
  void ShowSummary();
  // The verdicts at the chosen level.
  void ShowVerdict();
  // The summary table's texts, header row first, for the clipboard.
  std::vector<QStringList> SummaryTexts() const;
  void DrawChart();
  // A light grey band behind the days whose later high the data's end cuts short.
  void DrawUnsettledDays();
  void DrawBars();
  // A small mark under each partial day.
  void DrawPartialDays();
  void DrawGrid();
  void ShowTip(double x);

  void SaveSummary();

  Workspace& ws_;
  QtDialogs qtDialogs_;
  Dialogs& dialogs_;
  StudyResult result_;
  std::set<int32_t> partialDays_;
  std::vector<std::vector<std::string>> yearFile_;  // empty without a year file
  std::string yearComputed_;                        // when the year file was written, local time
};

}  // namespace kestrova
