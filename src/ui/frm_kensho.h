#pragma once
// The study window "検証結果": the summary of what a search would have found on every day from 101 to
// 299 per market phase, and a chart with one bar per day. A click on a day asks for the result list
// of that day.

#include <QStringList>
#include <QWidget>
#include <array>
#include <vector>

#include "data/status.h"
#include "data/workspace.h"
#include "screening/study.h"

class QAction;
class QLabel;

namespace kestrova {

class PictureBox;

class frmKensho : public QWidget {
  Q_OBJECT

 public:
  frmKensho(Workspace& ws, QWidget* parent = nullptr);

  // Shows the window and runs the study, showing its progress; then shows the summary and the chart.
  Status Run();
  const StudyResult& Result() const { return result_; }

  QLabel* Label1;                               // progress while the study runs
  std::vector<std::vector<QLabel*>> Summary;    // the summary table, header row first
  PictureBox* Picture1;
  QAction* SummaryCopy;                         // "コピー" in the right-button menu, as Ctrl+C

 signals:
  void DayChosen(int slot);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowSummary();
  // The summary table's texts, header row first, for the clipboard.
  std::vector<QStringList> SummaryTexts() const;
  void DrawChart();
  void DrawBars();
  void DrawGrid();
  void ShowTip(double x);

  Workspace& ws_;
  StudyResult result_;
};

}  // namespace kestrova
