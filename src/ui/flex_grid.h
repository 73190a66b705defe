#pragma once
// A grid of texts with one fixed header row and one fixed first column that stay in place while the
// data scrolls. Rows and columns are numbered as the user sees them: row 0 is the header row, data
// rows run from 1, column 0 is the fixed column. The header row is the table's horizontal header, the
// fixed column its vertical header and the corner above it.

#include <QColor>
#include <QTableWidget>

class QAbstractButton;

namespace kestrova {

struct GridColors {
  QColor fixedCells, selection, emptyArea, gridLines;
};

class FlexGrid : public QTableWidget {
  Q_OBJECT

 public:
  FlexGrid(int cols, const GridColors& colors, QWidget* parent = nullptr);

  // The texts of row 0; every column is as wide as its header text.
  void SetHeaders(const QStringList& headers);
  // The row count, the header row included.
  int Rows() const { return rowCount() + 1; }
  void SetRows(int rows);
  int Cols() const { return columnCount() + 1; }
  QString TextMatrix(int row, int col) const;
  void SetTextMatrix(int row, int col, const QString& text);

  // The current row, where the selection began, and the selection's other end; 0 without data rows.
  int Row() const;
  int RowSel() const;
  // Makes (row, col) current and selects up to (rowSel, colSel); the fixed column selects nothing itself.
  void SetSelection(int row, int col, int rowSel, int colSel);

  // The cell under the pointer at its last movement or click; -1 outside every row or column.
  int MouseRow() const { return mouseRow_; }
  int MouseCol() const { return mouseCol_; }

  void SetToolTipText(const QString& text) { toolTipText_ = text; }
  const QString& ToolTipText() const { return toolTipText_; }

  // Paints the grid at once, without waiting for the event loop.
  void Repaint();

 signals:
  void Click();
  void DblClick();
  void MouseMove();
  void MouseDown(Qt::MouseButton button);
  void KeyDown(int key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void TrackPointer(QObject* part, const QPoint& pos);
  bool HandlePointerEvent(QObject* part, QEvent* event);
  void ShowToolTip(QObject* part, QEvent* event);
  void PaintCorner();
  QTableWidgetItem* CellItem(int row, int col);

  QAbstractButton* corner_ = nullptr;
  QString cornerText_;
  QString toolTipText_;
  int mouseRow_ = -1;
  int mouseCol_ = -1;
};

}  // namespace kestrova
