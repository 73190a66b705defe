/*
 * The result list window: the constructor builds the caption, the print and fund buttons, the grid
 * and its 表操作 popup menu, and connects the grid's signals to the handlers. Load reads a result
 * file into the grid, then fills in the later-high columns (from column 4 on) on a worker beside
 * the window's thread while frmWait shows, and greys the rows when the data's end cuts those highs
 * short. Sorting, deleting, printing, copying, CSV saving and the fund hand-over all start from
 * GridRows, the grid as displayed, so they follow the user's changes. searchDate_ and searchSlot_
 * are taken in ListResults and used from then on instead of the workspace's values.
 */
#include "ui/frm_result.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

#include "ui/chart_colors.h"
#include "ui/day_marks.h"
#include "ui/frm_res_chart.h"
#include "ui/frm_wait.h"
#include "ui/fund_hand_over.h"
#include "ui/platform/desktop.h"
#include "ui/platform/flex_grid.h"
#include "ui/platform/hand_over.h"
#include "ui/print_layout.h"
#include "ui/result_printer.h"
#include "ui/result_rules.h"

namespace kestrova {

namespace {

// The grid's top in twips, below the caption and buttons; the constructor and LayOutGrid both
// place the grid from it.
constexpr int kGridTop = 480;
constexpr int kNameColumn = 2;
// The gap in twips between the grid and the grey note, and the note's left indent.
constexpr int kNoteMargin = 60;

QStringList HeaderTexts() {
  QStringList headers;
  for (const std::string& header : ResultHeaders()) headers << QString::fromStdString(header);
  return headers;
}

QPushButton* MakeButton(QWidget* parent, const char* caption, const char* tip, const QRect& place,
                        const QColor& color) {
  QPushButton* button = ColoredButton(parent, caption, place, color);
  button->setToolTip(tip);
  return button;
}

// Columns firstCol through lastCol, both included. For example, 4 to kResultColumns - 1 gives only
// the later-high cells that ListResults fills in afterwards.
QStringList CellTexts(const ResultRow& cells, int firstCol, int lastCol) {
  QStringList texts;
  for (int col = firstCol; col <= lastCol; ++col) texts << QString::fromStdString(cells[col]);
  return texts;
}

}  // namespace

frmResult::frmResult(Workspace& ws, QWidget* parent, Dialogs* dialogs)
    : QWidget(parent, Qt::Window),
      Label1(new QLabel(this)),
      Label2(new QLabel(QString::fromStdString(UnsettledNote("灰色の行")), this)),
      Command1{MakeButton(this, "印刷", "表示結果を印刷します。", TwipRect(5760, 0, 975, 375), QColor(192, 192, 255)),
               MakeButton(this, "ファンド", "マイファンドへ登録します。", TwipRect(6960, 0, 975, 375),
                          QColor(255, 128, 128))},
      MSFlexGrid1(new FlexGrid(
          kResultColumns, {QColor(192, 255, 192), QColor(255, 128, 128), QColor(255, 255, 192), QColor(192, 192, 192)},
          this)),
      GrdChk(new QMenu("表操作", this)),
      GrdDel(GrdChk->addAction("削除")),
      GrdCopy(GrdChk->addAction("コピー")),
      GrdSave(GrdChk->addAction("CSVで保存")),
      ws_(ws),
      dialogs_(dialogs ? *dialogs : qtDialogs_) {
  // Qt's boxes are parented so they open over this window; dialogs_ can safely refer to qtDialogs_
  // because qtDialogs_ is declared, and so constructed, before it.
  qtDialogs_.SetParent(this);
  // Closing frees the window; the QPointers that the chart and the history keep to it become null.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("結果");
  resize(TwipSize(8100, 4680));
  SetBackColor(this, QColor(192, 255, 255));
  Label1->move(Twips(120), Twips(120));
  SetBackColor(Label1, QColor(255, 255, 192));
  SetForeColor(Label2, kUnsettledColor);
  Label2->adjustSize();
  // The note is sized here so LayOutGrid knows its height. It stays hidden until MarkUnsettledRows
  // finds later highs cut short.
  Label2->hide();
  MSFlexGrid1->setGeometry(TwipRect(120, kGridTop, 7815, 4095));
  MSFlexGrid1->SetHeaders(HeaderTexts());
  MSFlexGrid1->SetLeftAligned(kNameColumn);
  MSFlexGrid1->SetToolTipText(QString::fromStdString(GridChartHint()));
  for (int Index = 0; Index < static_cast<int>(Command1.size()); ++Index) {
    // Index is captured by value, so each button reports its own index to Command1_Click: 0 prints
    // and 1 hands over to the fund.
    connect(Command1[Index], &QPushButton::clicked, this, [this, Index] { Command1_Click(Index); });
  }
  connect(MSFlexGrid1, &FlexGrid::Click, this, &frmResult::MSFlexGrid1_Click);
  connect(MSFlexGrid1, &FlexGrid::DblClick, this, &frmResult::MSFlexGrid1_DblClick);
  connect(MSFlexGrid1, &FlexGrid::MouseMove, this, &frmResult::MSFlexGrid1_MouseMove);
  connect(MSFlexGrid1, &FlexGrid::MouseDown, this, &frmResult::MSFlexGrid1_MouseDown);
  connect(MSFlexGrid1, &FlexGrid::KeyDown, this, &frmResult::MSFlexGrid1_KeyDown);
  connect(GrdDel, &QAction::triggered, this, &frmResult::GrdDel_Click);
  connect(GrdCopy, &QAction::triggered, this, &frmResult::CopyRows);
  // The grid's own copy signal and the menu item both copy the selected rows.
  connect(MSFlexGrid1, &FlexGrid::Copy, this, &frmResult::CopyRows);
  GrdSave->setShortcut(QKeySequence::Save);
  addAction(GrdSave);  // Ctrl+S works in the whole window
  connect(GrdSave, &QAction::triggered, this, &frmResult::SaveCsv);
}

void frmResult::Load() {
  CentreOnScreen(this);
  LoadDailyCalendar(ws_);
  ShowNow(this);
  // Resets the sort flag, so header sorting starts afresh for the new list.
  SortFLg = 0;
  if (resultFile_.empty()) {
    ListResults();
    return;
  }
  // A file other than the data directory's result file may overwrite the workspace's search date
  // and slot when it is read. They are saved and restored here so they stay those of the search,
  // while ListResults has already copied the file's own values into searchDate_ and searchSlot_.
  int32_t publishedDate = ws_.ResultSearchDate;
  int16_t publishedSlot = ws_.ResultSearchSlot;
  ListResults();
  ws_.ResultSearchDate = publishedDate;
  ws_.ResultSearchSlot = publishedSlot;
}

// Reads the list into the grid and fills in the later highs, keeping the list's search date and slot.
void frmResult::ListResults() {
  // An empty resultFile_ reads the data directory's result file.
  ResultList list = resultFile_.empty() ? ReadResultList(ws_) : ReadResultListAt(ws_, resultFile_);
  searchDate_ = ws_.ResultSearchDate;
  Label1->setText(QString::fromStdString(list.caption));
  Label1->adjustSize();
  SetGridRows(list.rows);
  frmWait wait(this);
  wait.Open();
  // A row handed over is complete: the search for later highs goes on with the next ones.
  auto laterHighs = [this, &list](HandOver<int>& rowsDone) {
    ComputeLaterHighs(ws_, list.rows, [&rowsDone](int i) { rowsDone.Put(i); });
  };
  // RunBeside passes each index the worker hands over to this callback. List row i is grid row i +
  // 1 because row 0 holds the headers, and only the later-high columns are rewritten and
  // repainted.
  RunBeside<int>(laterHighs, [this, &list](int i) {
    ShowCells(i + 1, list.rows[i], 4, kResultColumns - 1);
    MSFlexGrid1->RepaintRow(i + 1);
  });
  // The slot is read only after the later highs are done, together with the date read above.
  searchSlot_ = ws_.ResultSearchSlot;
  MarkUnsettledRows();
  wait.close();
}

bool frmResult::LaterHighsCutShort() const {
  // True only for a search slot inside 1..kSlots-1 whose later highs are not settled, and only
  // when the grid has at least one data row. Row 0 is the header, so an empty list never shows the
  // note.
  return searchSlot_ >= 1 && searchSlot_ < kSlots && !LaterHighSettled(searchSlot_) && MSFlexGrid1->Rows() > 1;
}

void frmResult::MarkUnsettledRows() {
  bool cutShort = LaterHighsCutShort();
  MSFlexGrid1->SetDataForeColor(cutShort ? kUnsettledColor : QColor());
  Label2->setVisible(cutShort);
  // The layout is redone after the note's visibility changes, so the grid shrinks above the note
  // or grows back to the bottom.
  LayOutGrid();
}

std::vector<ResultRow> frmResult::GridRows() const {
  // One entry for each data row; the header row is left out.
  std::vector<ResultRow> rows(MSFlexGrid1->Rows() - 1);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (int col = 0; col < kResultColumns; ++col)
      rows[i][col] = MSFlexGrid1->TextMatrix(static_cast<int>(i) + 1, col).toStdString();
  }
  return rows;
}

frmResChart* frmResult::ChartWindow() const { return chart_; }

void frmResult::ShowCells(int row, const ResultRow& cells, int firstCol, int lastCol) {
  MSFlexGrid1->SetRowTexts(row, firstCol, CellTexts(cells, firstCol, lastCol));
}

void frmResult::SetGridRows(const std::vector<ResultRow>& rows) {
  std::vector<QStringList> texts;
  texts.reserve(rows.size());
  for (const ResultRow& row : rows) texts.push_back(CellTexts(row, 0, kResultColumns - 1));
  MSFlexGrid1->SetDataRows(texts);
}

void frmResult::resizeEvent(QResizeEvent*) { LayOutGrid(); }

void frmResult::changeEvent(QEvent* event) {
  // LayOutGrid does nothing while the window is minimised, so restoring the window lays the grid
  // out again.
  if (RestoresFromMinimised(this, event)) LayOutGrid();
  QWidget::changeEvent(event);
}

// The grid reaches the bottom, or the note's line when the note shows.
void frmResult::LayOutGrid() {
  if (IsMinimisedOrFlat(this)) return;
  int top = Twips(kGridTop);
  // For example, a visible note h pixels high gives bottom = height() - h - Twips(60). The grid
  // keeps at least 1 pixel of height, and the note sits half a margin below the grid.
  int bottom = height() - (Label2->isVisibleTo(this) ? Label2->height() + Twips(kNoteMargin) : 0);
  MSFlexGrid1->setGeometry(0, top, width(), std::max(1, bottom - top));
  Label2->move(Twips(kNoteMargin), bottom + Twips(kNoteMargin) / 2);
}

void frmResult::Command1_Click(int Index) {
  if (Index == 0) {
    PrintList();
  } else {
    // The hand-over uses the list's own search date, even if another list has published a
    // different one since.
    RegisterFundList(dialogs_, searchDate_, GridRows());
  }
}

void frmResult::PrintList() {
  std::vector<PrintLine> lines = ResultPrintLines(Label1->text().toStdString(), GridRows());
  // A device set with SetPrinter takes the pages; otherwise the default printer is used, with a
  // PDF name that carries the yyyymmdd search date.
  if (printer_) {
    PrintLines(lines, *printer_);
  } else {
    PrintOnDefaultPrinter(lines, dialogs_, "kestrova-" + std::to_string(searchDate_) + ".pdf");
  }
}

ExportTable frmResult::ExportRows(const std::vector<ResultRow>& rows) const {
  // Besides the date and level, the export records whether the later highs at this list's slot are
  // settled.
  return ExportResultRows(searchDate_, level_, LaterHighSettled(searchSlot_), rows);
}

void frmResult::CopyRows() {
  std::vector<ResultRow> rows = GridRows();
  std::vector<ResultRow> selected;
  if (!rows.empty()) {
    int n = static_cast<int>(rows.size());
    // Row and RowSel can be in either order, and both are clamped into the data rows. For example,
    // with Row 5, RowSel 2 and 4 rows, first is 2 and last is 4, which copies the vectors' entries
    // 1 to 3. An empty grid copies no rows.
    int first = std::clamp(std::min(MSFlexGrid1->Row(), MSFlexGrid1->RowSel()), 1, n);
    int last = std::clamp(std::max(MSFlexGrid1->Row(), MSFlexGrid1->RowSel()), first, n);
    selected.assign(rows.begin() + (first - 1), rows.begin() + last);
  }
  std::vector<QStringList> texts;
  for (const std::vector<std::string>& row : ExportRows(selected)) {
    QStringList cells;
    for (const std::string& cell : row) cells << QString::fromStdString(cell);
    texts.push_back(cells);
  }
  CopyTable(texts);
}

void frmResult::SaveCsv() { SaveCsvFile(dialogs_, ExportFileName(searchDate_, level_), ExportRows(GridRows())); }

void frmResult::MSFlexGrid1_Click() {
  int col = MSFlexGrid1->MouseCol();
  // Only a click on the header row (row 0) inside a column sorts.
  if (MSFlexGrid1->MouseRow() != 0 || col < 0) return;
  std::vector<ResultRow> rows = GridRows();
  bool ascending = NextSortAscending(SortFLg);
  SortResultRows(rows, col, ascending);
  SetGridRows(rows);
  // After sorting, the sorted column is selected over every data row and its header shows the
  // direction.
  MSFlexGrid1->SetSelection(1, col, MSFlexGrid1->Rows() - 1, col);
  MSFlexGrid1->SetSortArrow(col, ascending);
}

// The chart window outlives this one (it keeps its last chart), so it belongs to the main window; a
// list built anew adopts the chart that is open.
void frmResult::MSFlexGrid1_DblClick() {
  // A list built anew has no chart_ yet, so it looks for a chart that is a direct child of the
  // parent.
  if (!chart_ && parentWidget())
    chart_ = parentWidget()->findChild<frmResChart*>(QString(), Qt::FindDirectChildrenOnly);
  // An open chart switches to this list and shows this list's current row on its next redraw.
  // Otherwise a new chart is made under the parent, with this list as its source.
  if (chart_ && chart_->isVisible()) {
    chart_->SetList(this);
    chart_->raise();
    chart_->activateWindow();
    return;
  }
  chart_ = new frmResChart(ws_, this, parentWidget());
  chart_->Open();
}

void frmResult::MSFlexGrid1_MouseMove() {
  MSFlexGrid1->SetToolTipText(QString::fromStdString(GridToolTip(MSFlexGrid1->MouseRow(), MSFlexGrid1->MouseCol())));
}

void frmResult::MSFlexGrid1_MouseDown(Qt::MouseButton button) {
  // A right click opens the 表操作 menu at the pointer.
  if (button == Qt::RightButton) GrdChk->popup(QCursor::pos());
}

void frmResult::MSFlexGrid1_KeyDown(int key) {
  // Delete removes the selected rows, and Enter opens the chart just as a double click does.
  if (key == Qt::Key_Delete) GrdDel_Click();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) MSFlexGrid1_DblClick();
}

void frmResult::GrdDel_Click() {
  std::vector<ResultRow> rows = GridRows();
  if (rows.empty()) return;
  // DeleteResultRows gives back the row to select after the deletion; the selection then spans
  // columns 1 to the last column.
  int row = DeleteResultRows(rows, MSFlexGrid1->Row(), MSFlexGrid1->RowSel());
  SetGridRows(rows);
  MSFlexGrid1->SetSelection(row, 1, row, kResultColumns - 1);
}

}  // namespace kestrova
