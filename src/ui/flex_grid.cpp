/*
 * Wraps QTableWidget in a grid where the header row is row 0 and the header column is column 0, so
 * each index is shifted by one before reaching Qt. Row 0 maps to horizontal header items, column 0
 * to vertical header items, and (0, 0) to cornerText_, which is painted on the corner button by
 * hand. An event filter on the viewport, both header viewports and the corner turns mouse and
 * tooltip events from any part into the grid's own signals. The same filter records in mouseRow_
 * and mouseCol_ which cell the pointer is over.
 */
#include "ui/flex_grid.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QToolTip>
#include <algorithm>

#include "ui/result_rules.h"

namespace kestrova {

namespace {

constexpr int kTextPadding = 8;
constexpr int kRowPadding = 4;

// Alpha is dropped; the style sheet gets opaque colours.
QString Rgb(const QColor& color) { return QString("rgb(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue()); }

// The grid-line colour also draws the borders between header sections.
QString GridStyleSheet(const GridColors& colors) {
  return QString(
             "QTableView { background-color: %1; gridline-color: %2; selection-background-color: %3;"
             " selection-color: black; }"
             "QHeaderView::section, QTableCornerButton::section { background-color: %4; color: black;"
             " border: 0px; border-right: 1px solid %2; border-bottom: 1px solid %2; }")
      .arg(Rgb(colors.emptyArea), Rgb(colors.gridLines), Rgb(colors.selection), Rgb(colors.fixedCells));
}

// Numbers stand to the right of their cells, other texts to the left.
Qt::Alignment CellAlignment(const QString& text) {
  // Applied only to body cells, so headers keep Qt's default alignment.
  Qt::Alignment side = CellNumber(text.toStdString()) ? Qt::AlignRight : Qt::AlignLeft;
  return side | Qt::AlignVCenter;
}

}  // namespace

// `cols` counts the header column, so the table gets cols - 1 columns. Mouse tracking on each part
// lets MouseMove arrive with no button held.
FlexGrid::FlexGrid(int cols, const GridColors& colors, QWidget* parent) : QTableWidget(0, cols - 1, parent) {
  setStyleSheet(GridStyleSheet(colors));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);
  int rowHeight = fontMetrics().height() + kRowPadding;
  for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setHighlightSections(false);
    header->setDefaultSectionSize(rowHeight);
    header->setMinimumSectionSize(1);
    header->viewport()->setMouseTracking(true);
    header->viewport()->installEventFilter(this);
  }
  horizontalHeader()->setFixedHeight(rowHeight);
  viewport()->setMouseTracking(true);
  viewport()->installEventFilter(this);
  // The corner button is the table's direct child button; when none is found, corner text is
  // stored but never painted.
  corner_ = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
  if (corner_) {
    corner_->setMouseTracking(true);
    corner_->installEventFilter(this);
  }
}

// Each width is the header text's width plus 8. Column 0 sets the vertical header's width, and the
// others resize table column col - 1; headers past Cols() are ignored.
void FlexGrid::SetHeaders(const QStringList& headers) {
  for (int col = 0; col < headers.size() && col < Cols(); ++col) {
    SetTextMatrix(0, col, headers[col]);
    int width = fontMetrics().horizontalAdvance(headers[col]) + kTextPadding;
    if (col == 0) {
      verticalHeader()->setFixedWidth(width);
    } else {
      horizontalHeader()->resizeSection(col - 1, width);
    }
  }
}

// The count includes the header row, so SetRows(5) gives 4 table rows. Each new row gets an empty
// vertical header item, because CellItem returns that item for column 0 without creating one.
void FlexGrid::SetRows(int rows) {
  int previous = rowCount();
  setRowCount(std::max(rows - 1, 0));
  for (int row = previous; row < rowCount(); ++row) setVerticalHeaderItem(row, new QTableWidgetItem());
}

// Header and body items are created on first use, and body cells get a white background over the
// style sheet's empty-area colour. (0, 0) has no item and is handled by the callers.
QTableWidgetItem* FlexGrid::CellItem(int row, int col) {
  if (row == 0) {
    if (!horizontalHeaderItem(col - 1)) setHorizontalHeaderItem(col - 1, new QTableWidgetItem());
    return horizontalHeaderItem(col - 1);
  }
  if (col == 0) return verticalHeaderItem(row - 1);
  if (!item(row - 1, col - 1)) {
    auto* cell = new QTableWidgetItem();
    cell->setBackground(Qt::white);
    setItem(row - 1, col - 1, cell);
  }
  return item(row - 1, col - 1);
}

QString FlexGrid::TextMatrix(int row, int col) const {
  // Any index outside the grid reads as an empty string.
  if (row < 0 || row >= Rows() || col < 0 || col >= Cols()) return QString();
  if (row == 0 && col == 0) return cornerText_;
  const QTableWidgetItem* cell = row == 0   ? horizontalHeaderItem(col - 1)
                                 : col == 0 ? verticalHeaderItem(row - 1)
                                            : item(row - 1, col - 1);
  return cell ? cell->text() : QString();
}

void FlexGrid::SetTextMatrix(int row, int col, const QString& text) {
  if (row < 0 || row >= Rows() || col < 0 || col >= Cols()) return;
  if (row == 0 && col == 0) {
    cornerText_ = text;
    if (corner_) corner_->update();
    return;
  }
  QTableWidgetItem* cell = CellItem(row, col);
  cell->setText(text);
  if (row > 0 && col > 0) cell->setTextAlignment(CellAlignment(text));
}

// Gives 0 for an empty grid, and 1 when rows exist but no cell is current.
int FlexGrid::Row() const { return rowCount() == 0 ? 0 : std::max(currentRow(), 0) + 1; }

// Gives the far end of the selected range that holds the current row: in rows 3..7, current 3
// gives 7, and 5 or 7 gives 3. A current row in no range gives itself.
int FlexGrid::RowSel() const {
  int current = Row();
  for (const QTableWidgetSelectionRange& range : selectedRanges()) {
    int top = range.topRow() + 1, bottom = range.bottomRow() + 1;
    if (current >= top && current <= bottom) return current == top ? bottom : top;
  }
  return current;
}

// Row and column 0, or values past the end, are clamped into the body. The current cell moves
// without touching the selection, and then the rectangle between both corners is selected.
void FlexGrid::SetSelection(int row, int col, int rowSel, int colSel) {
  clearSelection();
  if (rowCount() == 0) return;
  auto dataRow = [this](int r) { return std::clamp(r, 1, rowCount()) - 1; };
  auto dataCol = [this](int c) { return std::clamp(c, 1, columnCount()) - 1; };
  setCurrentCell(dataRow(row), dataCol(col), QItemSelectionModel::NoUpdate);
  QTableWidgetSelectionRange range(std::min(dataRow(row), dataRow(rowSel)), std::min(dataCol(col), dataCol(colSel)),
                                   std::max(dataRow(row), dataRow(rowSel)), std::max(dataCol(col), dataCol(colSel)));
  setRangeSelected(range, true);
}

// Repaints at once, but only the body and the row headers.
void FlexGrid::Repaint() {
  viewport()->repaint();
  verticalHeader()->viewport()->repaint();
}

// KeyDown is sent before Qt moves the current cell, so handlers still see the old position.
void FlexGrid::keyPressEvent(QKeyEvent* event) {
  emit KeyDown(event->key());
  QTableWidget::keyPressEvent(event);
}

// The corner's own painting is replaced; everything else from the watched parts goes through
// pointer handling.
bool FlexGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == corner_ && event->type() == QEvent::Paint) {
    PaintCorner();
    return true;
  }
  return HandlePointerEvent(watched, event);
}

void FlexGrid::TrackPointer(QObject* part, const QPoint& pos) {
  // -1 marks a pointer beyond the last row or column; otherwise the index becomes the grid's
  // 1-based one. A header's own axis reads 0, and the corner gives (0, 0).
  auto fromIndex = [](int index) { return index < 0 ? -1 : index + 1; };
  if (part == viewport()) {
    mouseRow_ = fromIndex(rowAt(pos.y()));
    mouseCol_ = fromIndex(columnAt(pos.x()));
  } else if (part == horizontalHeader()->viewport()) {
    mouseRow_ = 0;
    mouseCol_ = fromIndex(horizontalHeader()->logicalIndexAt(pos.x()));
  } else if (part == verticalHeader()->viewport()) {
    mouseRow_ = fromIndex(verticalHeader()->logicalIndexAt(pos.y()));
    mouseCol_ = 0;
  } else {
    mouseRow_ = 0;
    mouseCol_ = 0;
  }
}

// Every part of the grid reports the pointer as the grid's own events. A right button press keeps
// the selection as it is (the popup menu acts on it), and the corner does not select everything.
bool FlexGrid::HandlePointerEvent(QObject* part, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: break;
    case QEvent::ToolTip:
      ShowToolTip(part, event);
      return true;
    default: return false;
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  TrackPointer(part, mouse->position().toPoint());
  // Returning true consumes the event, so QTableWidget never changes the selection for it; a move
  // always passes on.
  bool keepSelection = part == corner_ || mouse->button() == Qt::RightButton;
  switch (event->type()) {
    case QEvent::MouseMove: emit MouseMove(); return false;
    case QEvent::MouseButtonPress: emit MouseDown(mouse->button()); return keepSelection;
    case QEvent::MouseButtonRelease:
      if (mouse->button() == Qt::LeftButton) emit Click();
      return keepSelection;
    // Only a double click reaches here, since the first switch lets just the four mouse types
    // through.
    default: emit DblClick(); return keepSelection;
  }
}

void FlexGrid::ShowToolTip(QObject* part, QEvent* event) {
  auto* help = static_cast<QHelpEvent*>(event);
  // Every part shows the same toolTipText_, placed at the pointer over that part.
  QToolTip::showText(help->globalPos(), toolTipText_, qobject_cast<QWidget*>(part));
}

void FlexGrid::PaintCorner() {
  QPainter painter(corner_);
  QStyleOptionHeader option;
  option.initFrom(corner_);
  option.rect = corner_->rect();
  option.text = cornerText_;
  option.textAlignment = Qt::AlignCenter;
  option.position = QStyleOptionHeader::OnlyOneSection;
  // Drawn as a single header section with centred text in the corner's own style.
  corner_->style()->drawControl(QStyle::CE_Header, &option, &painter, corner_);
}

}  // namespace kestrova
