#include "ui/platform/progress_label.h"

#include <QBackingStore>
#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace kestrova {

namespace {

constexpr int kBytesPerPixel = 4;

// Copies `width` columns, `rows` rows, from one 32-bit image's pixels to another's.
void CopyPixels(const uchar* from, qsizetype fromStride, uchar* to, qsizetype toStride, int width, int rows) {
  auto bytes = static_cast<std::size_t>(width) * kBytesPerPixel;
  for (int y = 0; y < rows; ++y, from += fromStride, to += toStride) std::memcpy(to, from, bytes);
}

uchar* PixelAt(uchar* bits, qsizetype stride, int x, int y) { return bits + y * stride + x * kBytesPerPixel; }

int DeviceColumns(qreal logical, qreal ratio) { return static_cast<int>(std::ceil(logical * ratio)); }

// A character's image is one advance wide, and never empty.
int GlyphColumns(qreal advance, qreal ratio) { return std::max(1, DeviceColumns(advance, ratio)); }

}  // namespace

ProgressLabel::ProgressLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ProgressLabel::setText(const QString& text) {
  text_ = text;
  if (!composed_) {
    repaint();
    return;
  }
  Columns changed = Compose();
  if (!changed.empty() && !PaintOnWindow(changed)) repaint(AreaOf(changed));
}

QRect ProgressLabel::AreaOf(Columns columns) const {
  qreal ratio = line_.devicePixelRatio();
  int left = static_cast<int>(std::floor(columns.left / ratio));
  return QRect(left, 0, DeviceColumns(columns.right / ratio, 1) - left, height());
}

// The label is opaque and nothing covers it, so its changed columns can go straight into the window's
// backing store and on to the screen, without a pass through the window's repaint of its widgets.
bool ProgressLabel::PaintOnWindow(Columns columns) {
  QWidget* top = window();
  QWindow* handle = top->windowHandle();
  QBackingStore* store = top->backingStore();
  if (!isVisible() || !handle || !handle->isExposed() || !store || store->size().isEmpty()) return false;
  QRect area = AreaOf(columns);
  QPoint origin = mapTo(top, QPoint(0, 0));
  QRegion region(area.translated(origin));
  store->beginPaint(region);
  if (!CopyToStore(store->paintDevice(), columns, origin)) {
    QPainter painter(store->paintDevice());
    qreal ratio = line_.devicePixelRatio();
    painter.drawImage(area.translated(origin), line_,
                      QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
  }
  store->endPaint();
  store->flush(region, handle);
  return true;
}

// Copies the columns row by row when the store is a 32-bit opaque-compatible image at the label's
// resolution with the label on whole device pixels; returns false when a painter has to convert.
bool ProgressLabel::CopyToStore(QPaintDevice* device, Columns columns, QPoint origin) const {
  if (device->devType() != QInternal::Image) return false;
  auto* image = static_cast<QImage*>(device);
  bool sameLayout = image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied;
  qreal ratio = image->devicePixelRatio();
  QPointF deviceOrigin = QPointF(origin) * ratio;
  if (!sameLayout || ratio != line_.devicePixelRatio() || deviceOrigin != deviceOrigin.toPoint()) return false;
  int x = deviceOrigin.toPoint().x() + columns.left, y = deviceOrigin.toPoint().y();
  int width = std::min(columns.right, image->width() - deviceOrigin.toPoint().x()) - columns.left;
  int rows = std::min(line_.height(), image->height() - y);
  if (x < 0 || y < 0 || width <= 0) return true;
  CopyPixels(line_.constBits() + columns.left * kBytesPerPixel, line_.bytesPerLine(),
             PixelAt(image->bits(), image->bytesPerLine(), x, y), image->bytesPerLine(), width, rows);
  return true;
}

void ProgressLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
    glyphs_ = nullptr;
    composed_ = false;
  }
  QWidget::changeEvent(event);
}

void ProgressLabel::resizeEvent(QResizeEvent*) {
  glyphs_ = nullptr;
  composed_ = false;
}

void ProgressLabel::paintEvent(QPaintEvent* event) {
  if (!composed_) Compose();
  QPainter painter(this);
  painter.drawImage(event->rect(), line_,
                    QRectF(event->rect().topLeft() * devicePixelRatioF(), event->rect().size() * devicePixelRatioF()));
}

// The characters drawn so far for labels of this font, colours, height and resolution.
ProgressLabel::GlyphTable& ProgressLabel::Glyphs() {
  if (glyphs_) return *glyphs_;
  static std::map<QString, GlyphTable> tables;
  QString key = QString("%1|%2|%3|%4|%5")
                    .arg(font().key())
                    .arg(palette().color(QPalette::Window).rgba())
                    .arg(palette().color(QPalette::WindowText).rgba())
                    .arg(height())
                    .arg(devicePixelRatioF());
  glyphs_ = &tables[key];
  return *glyphs_;
}

const ProgressLabel::Glyph& ProgressLabel::GlyphOf(char32_t character) {
  GlyphTable& glyphs = Glyphs();
  auto found = glyphs.find(character);
  if (found != glyphs.end()) return found->second;
  QString text = QString::fromUcs4(&character, 1);
  QFontMetricsF metrics(font());
  qreal ratio = devicePixelRatioF();
  Glyph glyph;
  glyph.advance = metrics.horizontalAdvance(text);
  glyph.image =
      QImage(GlyphColumns(glyph.advance, ratio), std::max(1, DeviceColumns(height(), ratio)), QImage::Format_RGB32);
  glyph.image.setDevicePixelRatio(ratio);
  glyph.image.fill(palette().color(QPalette::Window));
  QPainter painter(&glyph.image);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(QPointF(0, metrics.ascent()), text);
  painter.end();
  return glyphs.emplace(character, std::move(glyph)).first->second;
}

void ProgressLabel::ResetLine() {
  qreal ratio = devicePixelRatioF();
  line_ = QImage(DeviceColumns(width(), ratio), DeviceColumns(height(), ratio), QImage::Format_RGB32);
  line_.setDevicePixelRatio(ratio);
  line_.fill(palette().color(QPalette::Window));
  cells_.clear();
}

// The text from the left edge, characters one advance apart. A character owns the columns up to the
// next one's left edge, the last one its whole image; a character that keeps its place and columns
// is not drawn again, and the columns the previous text covered beyond the new one return to the
// background.
ProgressLabel::Columns ProgressLabel::Compose() {
  qreal ratio = devicePixelRatioF();
  Columns changed{line_.width(), 0};
  if (!composed_ || line_.size() != QSize(DeviceColumns(width(), ratio), DeviceColumns(height(), ratio))) {
    ResetLine();
    changed = {0, line_.width()};
  }
  std::vector<Cell>& cells = nextCells_;
  cells.clear();
  qreal x = 0;
  for (char32_t character : text_.toUcs4()) {
    int left = static_cast<int>(std::lround(x * ratio));
    if (left >= line_.width()) break;
    std::size_t i = cells.size();
    const Glyph* glyph = i < cells_.size() && cells_[i].character == character ? cells_[i].glyph : &GlyphOf(character);
    if (!cells.empty()) cells.back().right = left;
    cells.push_back({character, glyph, left, std::min(left + GlyphColumns(glyph->advance, ratio), line_.width())});
    x += glyph->advance;
  }
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Cell& cell = cells[i];
    bool kept = i < cells_.size() && cells_[i].character == cell.character && cells_[i].left == cell.left &&
                cell.right <= cells_[i].right;
    if (kept) continue;
    DrawCell(cell);
    changed.Include(cell.left, cell.right);
  }
  int end = cells.empty() ? 0 : cells.back().right;
  int previousEnd = cells_.empty() ? 0 : cells_.back().right;
  if (end < previousEnd) {
    FillBackground({end, previousEnd});
    changed.Include(end, previousEnd);
  }
  std::swap(cells_, nextCells_);
  composed_ = true;
  return changed;
}

// The character's image over its columns; columns beyond the image, where the next character starts
// further on, show the background.
void ProgressLabel::DrawCell(const Cell& cell) {
  const QImage& image = cell.glyph->image;
  int drawn = std::min(cell.right - cell.left, image.width());
  CopyPixels(image.constBits(), image.bytesPerLine(), PixelAt(line_.bits(), line_.bytesPerLine(), cell.left, 0),
             line_.bytesPerLine(), drawn, std::min(image.height(), line_.height()));
  if (cell.left + drawn < cell.right) FillBackground({cell.left + drawn, cell.right});
}

void ProgressLabel::FillBackground(Columns columns) {
  QRgb background = palette().color(QPalette::Window).rgb();
  uchar* bits = line_.bits();
  for (int y = 0; y < line_.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(PixelAt(bits, line_.bytesPerLine(), 0, y));
    std::fill(row + columns.left, row + columns.right, background);
  }
}

}  // namespace kestrova
