#pragma once
// The progress window of a search: the searched date, the stock being judged and the last stock that
// passed. The search runs beside the window's thread, which paints every text the search sets, in
// order, as soon as it sees it (within a millisecond), and handles no user input until the search ends.

#include <QWidget>
#include <array>
#include <string>

#include "data/workspace.h"
#include "screening/screening_run.h"
#include "ui/platform/progress_label.h"

namespace kestrova {

class frmKensakuExe : public QWidget {
  Q_OBJECT

 public:
  frmKensakuExe(Workspace& ws, QWidget* parent = nullptr);

  // The load handler: centres and shows the window, then screens the stock table on the cursor's day
  // and writes the result file. The workspace belongs to the search until it returns.
  ScreeningOutcome Run();

  std::array<ProgressLabel*, 3> Label1;

 private:
  void ShowText(int Index, const std::string& text);

  Workspace& ws_;
};

}  // namespace kestrova
