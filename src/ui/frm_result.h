#pragma once
// The result list: the stocks of the last search with how each went on afterwards, sorted by a click
// on a header, thinned out with the popup menu or the Delete key. The printout, the fund hand-over and
// the stock chart (opened by a double click) read its grid as displayed.

#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/workspace.h"
#include "screening/result_list.h"
#include "screening/screening_run.h"
#include "ui/platform/dialogs.h"
#include "ui/result_export.h"

class QAction;
class QLabel;
class QMenu;
class QPagedPaintDevice;
class QPushButton;

namespace kestrova {

class FlexGrid;
class frmResChart;

class frmResult : public QWidget {
  Q_OBJECT

 public:
  // The fund hand-over asks through `dialogs`, or through Qt's boxes over this window when none is given.
  frmResult(Workspace& ws, QWidget* parent = nullptr, Dialogs* dialogs = nullptr);
  // Lists another file of the result file's format instead (a studied day's list). Such a list keeps
  // its search date and slot to itself: ResultSearchDate and ResultSearchSlot stay those of the search.
  void SetResultFile(std::string path) { resultFile_ = std::move(path); }
  // The oversold level the list was searched with (the search's own unless a studied day says so).
  void SetLevel(float oversold) { level_ = oversold; }
  float Level() const { return level_; }

  // Builds the list: shows the window, reads the result file into the grid and fills in the later
  // highs row by row while frmWait is shown; they are found beside the window's thread, which shows
  // each row as it is done.
  void Load();

  // The grid's data rows as displayed, with the user's sorting and deletions.
  std::vector<ResultRow> GridRows() const;

  // The search date (yyyymmdd) and its daily calendar slot (-1 when absent) of the list shown, which
  // its fund hand-over and chart use whatever another list published since.
  int32_t SearchDate() const { return searchDate_; }
  int16_t SearchSlot() const { return searchSlot_; }

  // The chart window while it is open.
  frmResChart* ChartWindow() const;
  // Printing goes to this device instead of the default printer (a PDF file in tests).
  void SetPrinter(QPagedPaintDevice* printer) { printer_ = printer; }

  // 0: the next header click sorts in descending order; 1: in ascending order.
  int16_t SortFLg = 0;

  QLabel* Label1;
  QLabel* Label2;  // the note under a list whose later highs the data's end cuts short
  std::array<QPushButton*, 2> Command1;
  FlexGrid* MSFlexGrid1;
  QMenu* GrdChk;
  QAction* GrdDel;
  QAction* GrdCopy;
  QAction* GrdSave;  // "CSVで保存", also Ctrl+S

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Command1_Click(int Index);
  void MSFlexGrid1_Click();
  void MSFlexGrid1_DblClick();
  void MSFlexGrid1_MouseMove();
  void MSFlexGrid1_MouseDown(Qt::MouseButton button);
  void MSFlexGrid1_KeyDown(int key);
  void GrdDel_Click();

  void ListResults();
  // Whether the list shows later highs that the data's end cuts short: its rows are grey then.
  bool LaterHighsCutShort() const;
  void MarkUnsettledRows();
  void LayOutGrid();
  void ShowCells(int row, const ResultRow& cells, int firstCol, int lastCol);
  void SetGridRows(const std::vector<ResultRow>& rows);
  void PrintList();
  // The selected rows, with the columns and context of the CSV file, on the clipboard.
  void CopyRows();
  // The whole list as a CSV file, at a place the user chooses.
  void SaveCsv();
  ExportTable ExportRows(const std::vector<ResultRow>& rows) const;

  Workspace& ws_;
  std::string resultFile_;  // empty: the result file of the data directory
  int32_t searchDate_ = 0;
  int16_t searchSlot_ = -1;
  float level_ = kOversoldLevel;
  QtDialogs qtDialogs_;
  Dialogs& dialogs_;
  QPagedPaintDevice* printer_ = nullptr;
  QPointer<frmResChart> chart_;
};

}  // namespace kestrova
