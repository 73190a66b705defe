#include "ui/progress_label.h"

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

namespace kestrova {

namespace {

constexpr int kBytesPerPixel = 4;

// Copies the columns of `glyph` that fall inside `line` (both 32-bit images), with the glyph's left
// edge at device column `left`; `pixels` is the line's first byte.
void CopyColumns(const QImage& glyph, uchar* pixels, const QImage& line, int left) {
  int width = std::min(glyph.width(), line.width() - left);
  int height = std::min(glyph.height(), line.height());
  if (width <= 0) return;
  const uchar* from = glyph.constBits();
  uchar* to = pixels + static_cast<std::ptrdiff_t>(left) * kBytesPerPixel;
  auto bytes = static_cast<std::size_t>(width) * kBytesPerPixel;
  qsizetype fromStride = glyph.bytesPerLine(), toStride = line.bytesPerLine();
  for (int y = 0; y < height; ++y, from += fromStride, to += toStride) std::memcpy(to, from, bytes);
}

int DeviceColumns(qreal logical, qreal ratio) { return static_cast<int>(std::ceil(logical * ratio)); }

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
  int columns = Compose();
  QRect changed(0, 0, static_cast<int>(std::ceil(columns / devicePixelRatioF())), height());
  if (!PaintOnWindow(changed)) repaint(changed);
}

// The label is opaque and nothing covers it, so its changed columns can go straight into the window's
// backing store and on to the screen, without a pass through the window's repaint of its widgets.
bool ProgressLabel::PaintOnWindow(const QRect& area) {
  QWidget* top = window();
  QWindow* handle = top->windowHandle();
  QBackingStore* store = top->backingStore();
  if (!isVisible() || !handle || !handle->isExposed() || !store || store->size().isEmpty()) return false;
  QRect target(mapTo(top, area.topLeft()), area.size());
  QRegion region(target);
  store->beginPaint(region);
  QPainter painter(store->paintDevice());
  painter.drawImage(target, line_, QRectF(QPointF(area.topLeft()) * devicePixelRatioF(), QSizeF(area.size()) * devicePixelRatioF()));
  painter.end();
  store->endPaint();
  store->flush(region, handle);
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
  painter.drawImage(event->rect(), line_, QRectF(event->rect().topLeft() * devicePixelRatioF(),
                                                 event->rect().size() * devicePixelRatioF()));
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
  auto found = glyphs.constFind(character);
  if (found != glyphs.constEnd()) return *found;
  QString text = QString::fromUcs4(&character, 1);
  QFontMetricsF metrics(font());
  qreal ratio = devicePixelRatioF();
  Glyph glyph;
  glyph.advance = metrics.horizontalAdvance(text);
  glyph.image = QImage(std::max(1, DeviceColumns(glyph.advance, ratio)), std::max(1, DeviceColumns(height(), ratio)),
                       QImage::Format_RGB32);
  glyph.image.setDevicePixelRatio(ratio);
  glyph.image.fill(palette().color(QPalette::Window));
  QPainter painter(&glyph.image);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(QPointF(0, metrics.ascent()), text);
  painter.end();
  return *glyphs.insert(character, glyph);
}

// The text from the left edge, characters one advance apart; the columns the previous text covered
// beyond the new one return to the background.
int ProgressLabel::Compose() {
  qreal ratio = devicePixelRatioF();
  QSize size(DeviceColumns(width(), ratio), DeviceColumns(height(), ratio));
  if (!composed_ || line_.size() != size) {
    line_ = QImage(size, QImage::Format_RGB32);
    line_.setDevicePixelRatio(ratio);
    line_.fill(palette().color(QPalette::Window));
    textColumns_ = line_.width();
  }
  uchar* pixels = line_.bits();
  qreal x = 0;
  int end = 0;
  for (char32_t character : text_.toUcs4()) {
    int left = static_cast<int>(std::lround(x * ratio));
    if (left >= line_.width()) break;
    const Glyph& glyph = GlyphOf(character);
    CopyColumns(glyph.image, pixels, line_, left);
    x += glyph.advance;
    end = std::min(left + glyph.image.width(), line_.width());
  }
  int changed = std::max(end, textColumns_);
  if (end < textColumns_) {
    QPainter painter(&line_);
    painter.fillRect(QRectF(end / ratio, 0, (textColumns_ - end) / ratio, height()), palette().color(QPalette::Window));
  }
  textColumns_ = end;
  composed_ = true;
  return changed;
}

}  // namespace kestrova
