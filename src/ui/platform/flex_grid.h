#pragma once
// A grid of texts with one fixed header row and one fixed first column that stay in place while the
// data scrolls. Rows and columns are numbered as the user sees them: row 0 is the header row, data
// rows run from 1, column 0 is the fixed column. The header row is the view's horizontal header, the
// fixed column its vertical header and the corner above it.

#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>
#include <vector>

class QAbstractButton;

namespace kestrova {

// Rows of cell texts as a spreadsheet takes them from the clipboard: cells separated by tabs, each row
// ended by a line feed. A cell that holds a tab, a line end or a leading double quote is put in double
// quotes (with its own quotes doubled), so it stays one cell.
QString TabSeparatedText(const std::vector<QStringList>& rows);
// Puts rows of cell texts on the clipboard as tab-separated text.
void CopyTable(const std::vector<QStringList>& rows);

struct GridColors {
  QColor fixedCells, selection, emptyArea, gridLines;
};

// The texts of every cell, the fixed ones included.
class FlexGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit FlexGridModel(int cols, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  int Rows() const { return static_cast<int>(cells_.size()); }
  int Cols() const { return cols_; }
  const QString& Text(int row, int col) const { return cells_[row][col]; }
  // Every cell of a column to the left, also one that reads as a number (a name such as "1435").
  void SetLeftAligned(int col);
  void SetText(int row, int col, const QString& text);
  // The texts of one row from column firstCol on, announced to the view as one change.
  void SetRowTexts(int row, int firstCol, const QStringList& texts);
  // Every data row at once, each from column 0; the header row stays.
  void SetDataRows(const std::vector<QStringList>& rows);
  // The colour of the data cells' texts; an invalid colour leaves the view's own.
  void SetDataForeColor(const QColor& color);

 private:
  int cols_;
  QColor dataForeColor_;
  std::vector<std::vector<QString>> cells_;
  std::vector<bool> leftAligned_;
};

class FlexGrid : public QTableView {
  Q_OBJECT

 public:
  FlexGrid(int cols, const GridColors& colors, QWidget* parent = nullptr);

  // The texts of row 0; every column is as wide as its header text.
  void SetHeaders(const QStringList& headers);
  // Numbers stand to the right of their cells and other texts to the left, except in a column set to
  // the left: a text too long for its cell ends in "…" after its last whole character that fits.
  void SetLeftAligned(int col) { model_->SetLeftAligned(col); }
  // The texts of every data cell in `color` (grey for rows not yet settled); an invalid colour gives
  // them back the view's own.
  void SetDataForeColor(const QColor& color) { model_->SetDataForeColor(color); }
  // The row count, the header row included.
  int Rows() const { return model_->Rows(); }
  int Cols() const { return model_->Cols(); }
  QString TextMatrix(int row, int col) const;
  void SetTextMatrix(int row, int col, const QString& text);
  // The texts of a data row from column firstCol on.
  void SetRowTexts(int row, int firstCol, const QStringList& texts);
  // Replaces every data row at once, each given from column 0; the selection is cleared. The grid is
  // laid out for the new rows at once (scroll bars included), so its next paint is its last.
  void SetDataRows(const std::vector<QStringList>& rows);

  // The current row, where the selection began, and the selection's other end; 0 without data rows.
  int Row() const;
  int RowSel() const;
  // Makes (row, col) current and selects up to (rowSel, colSel); the fixed column selects nothing itself.
  void SetSelection(int row, int col, int rowSel, int colSel);

  // The cell under the pointer at its last movement or click; -1 outside every row or column.
  int MouseRow() const { return mouseRow_; }
  int MouseCol() const { return mouseCol_; }
  // Where a data cell stands in the viewport.
  QRect CellRect(int row, int col) const;

  // The arrow in the header of the column the rows were last sorted by, pointing the way they run;
  // that column is wider by the arrow.
  void SetSortArrow(int col, bool ascending);

  void SetToolTipText(const QString& text) { toolTipText_ = text; }
  const QString& ToolTipText() const { return toolTipText_; }

  // Paints a data row at once, without waiting for the event loop, when it is in view; a row out of
  // view has nothing to show.
  void RepaintRow(int row);

 signals:
  void Click();
  void DblClick();
  void MouseMove();
  void MouseDown(Qt::MouseButton button);
  void KeyDown(int key);
  // Ctrl+C: the window decides what of its rows goes on the clipboard.
  void Copy();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;

 private:
  bool IsPointerPart(const QObject* part) const;
  void TrackPointer(QObject* part, const QPoint& pos);
  bool HandlePointerEvent(QObject* part, QEvent* event);
  void ShowToolTip(QObject* part, QEvent* event);
  void PaintCorner();

  FlexGridModel* model_;
  QAbstractButton* corner_ = nullptr;
  QString toolTipText_;
  int mouseRow_ = -1;
  int mouseCol_ = -1;
  int arrowSection_ = -1;  // the header section of the sort arrow; -1 before the first sort
  Qt::SortOrder arrowOrder_ = Qt::DescendingOrder;
  bool endsDoubleClick_ = false;  // the next left release is the end of a double click
};

}  // namespace kestrova
