#pragma once
// The 履歴 window: every search kept, newest first, with its day, phase, level and passes. A double
// click or Enter on a row reopens that search's list as the result list shows a search, its later
// highs worked out anew from the data; the result file keeps the last search's list.

#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "data/workspace.h"
#include "screening/search_history.h"
#include "ui/history_list.h"
#include "ui/platform/dialogs.h"

class QLabel;

namespace kestrova {

class FlexGrid;
class frmResult;

// The history file of this process's environment (in the per-user data folder); "" when there is none.
std::string SearchHistoryFile();
// Keeps a search that ran, with its list, in the history; a damaged history file or a failed write is
// said through `dialogs`, and the search's own result stands either way.
void RecordSearch(Dialogs& dialogs, const std::string& dataDir, MarketPhase phase, int32_t searchDate,
                  const std::vector<ResultEntry>& passes);

class frmRireki : public QWidget {
  Q_OBJECT

 public:
  // The window belongs to the main window, whose child the reopened lists become as well.
  frmRireki(Workspace& ws, QWidget* parent, Dialogs& dialogs);

  // Reads the history and lists the searches of the data directory in use; a damaged file is said.
  void Load();
  // Reopens the search of a data row (from 1) in the result list of the history.
  void OpenSearch(int row);
  // The result list of the search reopened last while it is open.
  frmResult* ListWindow() const;

  QLabel* Label1;
  FlexGrid* MSFlexGrid1;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOutGrid();

  Workspace& ws_;
  Dialogs& dialogs_;
  SearchHistory history_;
  std::vector<HistoryRow> rows_;
  QPointer<frmResult> list_;
};

}  // namespace kestrova
