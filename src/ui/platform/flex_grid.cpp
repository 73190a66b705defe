/*
 * Holds every cell text, headers included, in FlexGridModel and shows it through FlexGrid, a
 * read-only QTableView whose horizontal header is row 0 and whose vertical header is column 0.
 * Each view index is therefore one less than the grid's own row or column number. Most grid
 * setters check their range and pass on to the model, which stores the texts and emits the
 * narrowest change signal it can. Pointer events from the viewport, both headers and the corner
 * button reach one event filter. It records the cell under the pointer and re-emits them as the
 * grid's own signals.
 */
#include "ui/platform/flex_grid.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QToolTip>
#include <algorithm>
#include <utility>

#include "ui/result_rules.h"

namespace kestrova {

namespace {

// Pixels added to a header text's width so the text does not touch the section border.
constexpr int kTextPadding = 8;
// Pixels added to the font height for every row and for the header row.
constexpr int kRowPadding = 4;

QString Rgb(const QColor& color) {
  return QString("rgb(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

// %2, the grid line colour, also draws the section borders of both headers and the corner. The
// fixed cells get their own background.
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
  return (CellNumber(text.toStdString()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// A text is quoted only when it starts with a double quote or holds a tab or a line end. For
// example, a"b stays as it is, but "x becomes """x" and a<tab>b becomes "a<tab>b".
QString SpreadsheetCell(const QString& text) {
  bool plain = !text.startsWith('"') && !text.contains('\t') && !text.contains('\n') && !text.contains('\r');
  if (plain) return text;
  return '"' + QString(text).replace("\"", "\"\"") + '"';
}

}  // namespace

QString TabSeparatedText(const std::vector<QStringList>& rows) {
  QString text;
  for (const QStringList& row : rows) {
    QStringList cells;
    for (const QString& cell : row) cells << SpreadsheetCell(cell);
    // Every row, the last one included, ends in a line feed. An empty rows vector gives an empty
    // text.
    text += cells.join('\t') + '\n';
  }
  return text;
}

void CopyTable(const std::vector<QStringList>& rows) { QGuiApplication::clipboard()->setText(TabSeparatedText(rows)); }

FlexGridModel::FlexGridModel(int cols, QObject* parent)
    : QAbstractTableModel(parent), cols_(cols), cells_(1, std::vector<QString>(cols)), leftAligned_(cols) {}

void FlexGridModel::SetLeftAligned(int col) {
  if (col < 0 || col >= cols_) return;
  leftAligned_[col] = true;
  // The view's column for grid column col is col - 1, and its last data row is Rows() - 2. Column
  // 0 is the vertical header, so it has no cells to refresh.
  if (col > 0 && Rows() > 1) emit dataChanged(index(0, col - 1), index(Rows() - 2, col - 1), {Qt::TextAlignmentRole});
}

// The header row is not a view row. For example, a grid with Rows() == 4 shows 3 data rows.
int FlexGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Rows() - 1; }

int FlexGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_ - 1; }

QVariant FlexGridModel::data(const QModelIndex& index, int role) const {
  // Both indices are shifted by one past the header row and the fixed column.
  const QString& text = cells_[index.row() + 1][index.column() + 1];
  switch (role) {
    case Qt::DisplayRole: {  // a name padded with blanks shows no blanks, so that only a long one is cut
      // For example, "Tokyo   " shows as "Tokyo", so a short name is not elided because of its
      // trailing blanks.
      qsizetype end = text.size();
      while (end > 0 && text[end - 1] == ' ') --end;
      return text.left(end);
    }
    case Qt::TextAlignmentRole:
      // A left-aligned column overrides the number test, so a numeric name such as "1435" does not
      // move to the right.
      if (leftAligned_[index.column() + 1]) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
      return QVariant::fromValue(CellAlignment(text));
    case Qt::BackgroundRole:
      // Data cells are always white. The style sheet's emptyArea colour shows only where no cell
      // stands.
      return QColor(Qt::white);
    case Qt::ForegroundRole:
      return dataForeColor_.isValid() ? QVariant(dataForeColor_) : QVariant();
    default:
      return QVariant();
  }
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QVariant();
  // Horizontal section s is the text of row 0, column s + 1. Vertical section s is the text of row
  // s + 1, column 0. Cell (0, 0) belongs to neither header and is drawn by PaintCorner.
  return orientation == Qt::Horizontal ? cells_[0][section + 1] : cells_[section + 1][0];
}

void FlexGridModel::SetText(int row, int col, const QString& text) {
  // No range check happens here. FlexGrid::SetTextMatrix checks before it calls.
  cells_[row][col] = text;
  if (row == 0) {
    // Cell (0, 0) emits nothing, because the grid repaints the corner button itself.
    if (col > 0) emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
  } else if (col == 0) {
    emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
  } else {
    emit dataChanged(index(row - 1, col - 1), index(row - 1, col - 1), {Qt::DisplayRole, Qt::TextAlignmentRole});
  }
}

void FlexGridModel::SetRowTexts(int row, int firstCol, const QStringList& texts) {
  // Texts past the last column are dropped. For example, with 5 columns, firstCol 2 and 4 texts,
  // lastCol is 4, columns 2 to 4 are written and the fourth text is ignored.
  int lastCol = std::min(firstCol + static_cast<int>(texts.size()), cols_) - 1;
  for (int col = firstCol; col <= lastCol; ++col) cells_[row][col] = texts[col - firstCol];
  // A text for column 0 is the row's vertical header. Only columns from 1 on are data cells, which
  // is why from starts at 1.
  if (firstCol == 0) emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
  int from = std::max(firstCol, 1);
  if (from <= lastCol)
    emit dataChanged(index(row - 1, from - 1), index(row - 1, lastCol - 1), {Qt::DisplayRole, Qt::TextAlignmentRole});
}

void FlexGridModel::SetDataRows(const std::vector<QStringList>& rows) {
  beginResetModel();
  // Shrinking to the header row first discards the old data, so the next resize adds only fresh
  // empty rows. Short rows leave their last cells empty, and cells past cols_ are dropped.
  cells_.resize(1);
  cells_.resize(rows.size() + 1, std::vector<QString>(cols_));
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (int col = 0; col < cols_ && col < rows[row].size(); ++col) cells_[row + 1][col] = rows[row][col];
  }
  // A model reset makes the view drop its current index and selection.
  endResetModel();
}

void FlexGridModel::SetDataForeColor(const QColor& color) {
  dataForeColor_ = color;
  // Covers every data cell, from view cell (0, 0) to (Rows() - 2, cols_ - 2), for the foreground
  // role only.
  if (Rows() > 1) emit dataChanged(index(0, 0), index(Rows() - 2, cols_ - 2), {Qt::ForegroundRole});
}

FlexGrid::FlexGrid(int cols, const GridColors& colors, QWidget* parent)
    : QTableView(parent), model_(new FlexGridModel(cols, this)) {
  setModel(model_);
  setStyleSheet(GridStyleSheet(colors));
  // The grid is read-only. Texts change only through the setters.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setWordWrap(false);
  setTextElideMode(Qt::ElideRight);  // a text too long for its cell ends in "…" after a whole character
  // Every row and every column starts rowHeight wide, and every column keeps that width until
  // SetHeaders sizes it.
  int rowHeight = fontMetrics().height() + kRowPadding;
  for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setHighlightSections(false);
    header->setDefaultSectionSize(rowHeight);
    header->setMinimumSectionSize(1);
    // Mouse tracking lets a move with no button held reach the event filter, so MouseRow and
    // MouseCol stay current.
    header->viewport()->setMouseTracking(true);
    header->viewport()->installEventFilter(this);
  }
  horizontalHeader()->setFixedHeight(rowHeight);
  viewport()->setMouseTracking(true);
  viewport()->installEventFilter(this);
  // A click on a header flips the header's own arrow; the arrow shows the sort the window made.
  connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this](int section, Qt::SortOrder order) {
    // Before the first SetSortArrow, arrowSection_ is -1 and a header click changes the arrow
    // freely. After it, any other section or order is put straight back.
    if (arrowSection_ >= 0 && (section != arrowSection_ || order != arrowOrder_))
      horizontalHeader()->setSortIndicator(arrowSection_, arrowOrder_);
  });
  // Looks for the view's corner button among its direct children. When none is found, the corner
  // gets neither its painting nor its pointer handling.
  corner_ = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
  if (corner_) {
    corner_->setMouseTracking(true);
    corner_->installEventFilter(this);
  }
}

void FlexGrid::SetHeaders(const QStringList& headers) {
  for (int col = 0; col < headers.size() && col < Cols(); ++col) {
    SetTextMatrix(0, col, headers[col]);
    // For example, a header text 60 pixels wide makes its column 68 pixels wide.
    int width = fontMetrics().horizontalAdvance(headers[col]) + kTextPadding;
    if (col == 0) {
      // Column 0 is the vertical header, so its width is the header's fixed width.
      verticalHeader()->setFixedWidth(width);
    } else {
      horizontalHeader()->resizeSection(col - 1, width);
    }
  }
}

QString FlexGrid::TextMatrix(int row, int col) const {
  if (row < 0 || row >= Rows() || col < 0 || col >= Cols()) return QString();
  return model_->Text(row, col);
}

void FlexGrid::SetTextMatrix(int row, int col, const QString& text) {
  if (row < 0 || row >= Rows() || col < 0 || col >= Cols()) return;
  model_->SetText(row, col, text);
  // The corner button shows the text of (0, 0) only when it paints, so it must be told to repaint.
  if (row == 0 && col == 0 && corner_) corner_->update();
}

void FlexGrid::SetDataRows(const std::vector<QStringList>& rows) {
  model_->SetDataRows(rows);
  // Lays out rows and scroll bars now instead of at the next event loop pass.
  executeDelayedItemsLayout();
}

void FlexGrid::SetRowTexts(int row, int firstCol, const QStringList& texts) {
  // Row 0 is refused, so the header row changes only through SetTextMatrix or SetHeaders.
  if (row < 1 || row >= Rows() || firstCol < 0 || firstCol >= Cols()) return;
  model_->SetRowTexts(row, firstCol, texts);
}

// With no current index, currentIndex().row() is -1, which is clamped to 0, so row 1 counts as
// current.
int FlexGrid::Row() const { return Rows() == 1 ? 0 : std::max(currentIndex().row(), 0) + 1; }

int FlexGrid::RowSel() const {
  int current = Row();
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    int top = range.top() + 1, bottom = range.bottom() + 1;
    // Gives the end of the range away from the current row. For example, with rows 3 to 7
    // selected, current 3 gives 7 and current 7 gives 3. A current row in the middle gives the
    // top.
    if (current >= top && current <= bottom) return current == top ? bottom : top;
  }
  return current;
}

void FlexGrid::SetSelection(int row, int col, int rowSel, int colSel) {
  clearSelection();
  int dataRows = Rows() - 1, dataCols = Cols() - 1;
  if (dataRows == 0) return;
  // Clamps to the data rows and columns. For example, column 0 becomes column 1, and a row past
  // the end becomes the last row.
  auto dataRow = [dataRows](int r) { return std::clamp(r, 1, dataRows) - 1; };
  auto dataCol = [dataCols](int c) { return std::clamp(c, 1, dataCols) - 1; };
  // NoUpdate moves the current cell without touching the selection, which the next call sets as
  // one rectangle.
  selectionModel()->setCurrentIndex(model_->index(dataRow(row), dataCol(col)), QItemSelectionModel::NoUpdate);
  QModelIndex topLeft = model_->index(std::min(dataRow(row), dataRow(rowSel)), std::min(dataCol(col), dataCol(colSel)));
  QModelIndex bottomRight =
      model_->index(std::max(dataRow(row), dataRow(rowSel)), std::max(dataCol(col), dataCol(colSel)));
  selectionModel()->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::Select);
}

void FlexGrid::SetSortArrow(int col, bool ascending) {
  if (col < 1 || col >= Cols()) return;
  // The sorted column widens by the arrow, so that its header text stays whole beside it.
  int arrow = style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, this);
  QHeaderView* header = horizontalHeader();
  // Takes back the widening of the previous arrow's column first. Calling this twice for the same
  // column therefore leaves its width as it was after the first call.
  if (arrowSection_ >= 0) header->resizeSection(arrowSection_, header->sectionSize(arrowSection_) - arrow);
  header->resizeSection(col - 1, header->sectionSize(col - 1) + arrow);
  arrowSection_ = col - 1;
  // The header draws an ascending order as a downward arrow: the arrow here points up for rows that
  // rise down the list and down for rows that fall, as a spreadsheet shows them.
  arrowOrder_ = ascending ? Qt::DescendingOrder : Qt::AscendingOrder;
  header->setSortIndicatorShown(true);
  header->setSortIndicator(arrowSection_, arrowOrder_);
}

QRect FlexGrid::CellRect(int row, int col) const { return visualRect(model_->index(row - 1, col - 1)); }

void FlexGrid::RepaintRow(int row) {
  QRect line(0, rowViewportPosition(row - 1), viewport()->width(), rowHeight(row - 1));
  // repaint paints at once. A row outside the viewport is skipped.
  if (line.intersects(viewport()->rect())) viewport()->repaint(line);
}

// A change within one row marks only that row's cells for painting, not the whole view.
void FlexGrid::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
  if (topLeft.row() != bottomRight.row()) {
    // A change over several rows goes to QTableView's own handling.
    QTableView::dataChanged(topLeft, bottomRight, roles);
    return;
  }
  viewport()->update(visualRect(topLeft).united(visualRect(bottomRight)));
}

void FlexGrid::keyPressEvent(QKeyEvent* event) {
  // Every key, Ctrl+C included, is reported first.
  emit KeyDown(event->key());
  if (event->matches(QKeySequence::Copy)) {
    emit Copy();
    // Returning skips QTableView's own copy, so only the window's Copy handler fills the
    // clipboard.
    return;
  }
  QTableView::keyPressEvent(event);
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event) {
  // Painting the corner here and returning true replaces the button's own empty drawing.
  if (watched == corner_ && event->type() == QEvent::Paint) {
    PaintCorner();
    return true;
  }
  if (!IsPointerPart(watched)) return QTableView::eventFilter(watched, event);
  return HandlePointerEvent(watched, event);
}

// The scroll bars report to the view as well (it watches them for hovering); a press on them scrolls
// and is no click on a cell.
bool FlexGrid::IsPointerPart(const QObject* part) const {
  return part == viewport() || part == horizontalHeader()->viewport() || part == verticalHeader()->viewport() ||
         (corner_ && part == corner_);
}

void FlexGrid::TrackPointer(QObject* part, const QPoint& pos) {
  // Turns a view index into a grid number and leaves -1 (outside) as it is. For example, view row
  // 2 gives mouseRow_ 3.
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
  } else {  // the corner
    mouseRow_ = 0;
    mouseCol_ = 0;
  }
}

// Every part of the grid reports the pointer as the grid's own events. A right button press keeps
// the selection as it is (the popup menu acts on it), and the corner does not select everything. A
// double click is one click and one double click: the release that ends it raises no second click.
bool FlexGrid::HandlePointerEvent(QObject* part, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      break;
    case QEvent::ToolTip:
      ShowToolTip(part, event);
      return true;
    default:
      return false;
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  TrackPointer(part, mouse->position().toPoint());
  // Returning true consumes the event, so the view neither moves its selection nor runs the
  // corner's select-all.
  bool keepSelection = part == corner_ || mouse->button() == Qt::RightButton;
  switch (event->type()) {
    case QEvent::MouseMove:
      emit MouseMove();
      // Moves always pass on to the view, so dragging still extends the selection.
      return false;
    case QEvent::MouseButtonPress:
      endsDoubleClick_ = false;  // even when the release of a double click went elsewhere
      emit MouseDown(mouse->button());
      return keepSelection;
    case QEvent::MouseButtonRelease:
      if (mouse->button() == Qt::LeftButton && !std::exchange(endsDoubleClick_, false)) emit Click();
      return keepSelection;
    default:
      // Only a left double click makes the next left release skip its Click.
      endsDoubleClick_ = mouse->button() == Qt::LeftButton;
      emit DblClick();
      return keepSelection;
  }
}

void FlexGrid::ShowToolTip(QObject* part, QEvent* event) {
  auto* help = static_cast<QHelpEvent*>(event);
  // Every part of the grid shows the same text. An empty text shows no tip.
  QToolTip::showText(help->globalPos(), toolTipText_, qobject_cast<QWidget*>(part));
}

void FlexGrid::PaintCorner() {
  QPainter painter(corner_);
  QStyleOptionHeader option;
  option.initFrom(corner_);
  option.rect = corner_->rect();
  option.text = model_->Text(0, 0);
  option.textAlignment = Qt::AlignCenter;
  // Drawn as a lone header section with the text of (0, 0) centred, so the corner looks like the
  // other header cells.
  option.position = QStyleOptionHeader::OnlyOneSection;
  corner_->style()->drawControl(QStyle::CE_Header, &option, &painter, corner_);
}

}  // namespace kestrova
