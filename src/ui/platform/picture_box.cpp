/*
 * Draws lines, boxes and text into an off-screen image that paintEvent copies to the screen, so a
 * drawing lasts until Cls. Coordinates pass through an optional user scale set by Scale, and Print
 * writes at a current position that then moves down one line. LineControl and Crosshair are child
 * widgets laid over a PictureBox. They convert their points with its PixelPoint and let the mouse
 * through, so pointer events still reach the box, which reports them in user units.
 */
#include "ui/platform/picture_box.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// Far enough outside any window to stay invisible, near enough to keep pixel arithmetic in range.
constexpr double kPixelLimit = 1e6;

int RoundPixel(double value) {
  // NaN becomes pixel 0. Other values are clamped before rounding, so for example 1e9 gives
  // 1000000 and 3.5 gives 4.
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::lround(std::clamp(value, -kPixelLimit, kPixelLimit)));
}

// The pixels from corner a to corner b, both included, whichever way round they are given.
QRect SpanningRect(const QPoint& a, const QPoint& b) {
  // For example, points (5, 8) and (2, 3) give left 2, top 3, width 4 and height 6.
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

}  // namespace

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent), backColor_(palette().color(QPalette::Base)), foreColor_(palette().color(QPalette::Text)) {
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent covers the whole widget with the image, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::Scale(double x1, double y1, double x2, double y2) {
  // (x1, y1) becomes the top left corner and (x2, y2) the bottom right, and the extents may be
  // negative. For example, Scale(0, 100, 200, 0) on a widget 300 pixels high gives PixelsPerUnitY
  // of -3, so y 100 is at pixel 0 and y 0 at pixel 300.
  userScale_ = true;
  scaleLeft_ = x1;
  scaleTop_ = y1;
  scaleWidth_ = x2 - x1;
  scaleHeight_ = y2 - y1;
}

void PictureBox::Cls() {
  Canvas().fill(backColor_);
  // Forgets the areas recorded by Print and puts the current position back at the scale's top left
  // corner.
  printed_.clear();
  currentX_ = scaleLeft_;
  currentY_ = scaleTop_;
  update();
}

// Without a user scale the units are pixels; a scale of extent 0 maps every value onto its edge.
double PictureBox::PixelsPerUnitX() const {
  if (!userScale_) return 1;
  return scaleWidth_ == 0 ? 0 : width() / scaleWidth_;
}

double PictureBox::PixelsPerUnitY() const {
  if (!userScale_) return 1;
  return scaleHeight_ == 0 ? 0 : height() / scaleHeight_;
}

QPointF PictureBox::PixelPoint(double x, double y) const {
  return QPointF((x - scaleLeft_) * PixelsPerUnitX(), (y - scaleTop_) * PixelsPerUnitY());
}

QPointF PictureBox::UserPoint(const QPointF& pixel) const {
  double perX = PixelsPerUnitX(), perY = PixelsPerUnitY();
  // Inverse of PixelPoint. A zero extent maps every pixel onto the scale's left or top edge.
  return QPointF(scaleLeft_ + (perX == 0 ? 0 : pixel.x() / perX), scaleTop_ + (perY == 0 ? 0 : pixel.y() / perY));
}

QPoint PictureBox::PixelAt(double x, double y) const {
  QPointF pixel = PixelPoint(x, y);
  return QPoint(RoundPixel(pixel.x()), RoundPixel(pixel.y()));
}

// Cosmetic, so that the user scale never thickens a line, and as wide in device pixels as the line
// width in the widget's units: on a screen of ratio 2 every line is twice as many pixels wide.
QPen PictureBox::Pen(const QColor& color) const {
  QPen pen(color);
  pen.setWidthF(drawWidth_ * devicePixelRatioF());
  pen.setCosmetic(true);
  pen.setStyle(drawStyle_ == DrawStyle::kDot ? Qt::DotLine : Qt::SolidLine);
  return pen;
}

void PictureBox::Line(double x1, double y1, double x2, double y2, const QColor& color) {
  QPainter painter(&Canvas());
  painter.setPen(Pen(color));
  // Draws into the image. update then asks for a paint that copies it to the screen.
  painter.drawLine(PixelAt(x1, y1), PixelAt(x2, y2));
  update();
}

void PictureBox::Box(double x1, double y1, double x2, double y2, const QColor& color, bool filled) {
  QRect corners = SpanningRect(PixelAt(x1, y1), PixelAt(x2, y2));
  QPainter painter(&Canvas());
  if (filled) {
    painter.fillRect(corners, color);
  } else {
    painter.setPen(Pen(color));
    // One pixel less to the right and below, so that the outline ends on the same corner pixels a
    // filled box covers.
    painter.drawRect(corners.adjusted(0, 0, -1, -1));
  }
  update();
}

void PictureBox::SetCurrentPosition(double x, double y) {
  currentX_ = x;
  currentY_ = y;
}

QRect PictureBox::TextRect(const QPoint& corner, const QString& text) const {
  QFontMetricsF metrics(font());
  // The height counts one font line for each line of the text. For example, "a\nb" is two lines
  // high.
  return QRect(corner, QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text))),
                             static_cast<int>(std::ceil(metrics.height() * (text.count('\n') + 1)))));
}

void PictureBox::KeepTextInside(const QString& text) {
  QRect box = TextRect(PixelAt(currentX_, currentY_), text);
  // The corner is pulled back so the whole text fits inside the widget. For example, with a width
  // of 200, a box 50 wide at x 180 moves to x 150. A text wider than the widget starts at 0.
  QPoint corner(std::clamp(box.left(), 0, std::max(width() - box.width(), 0)),
                std::clamp(box.top(), 0, std::max(height() - box.height(), 0)));
  if (corner == box.topLeft()) return;
  // The current position changes only when the text would have crossed an edge.
  QPointF user = UserPoint(corner);
  SetCurrentPosition(user.x(), user.y());
}

void PictureBox::Print(const QString& text) {
  QPoint corner = PixelAt(currentX_, currentY_);
  printed_.push_back(TextRect(corner, text));
  QPainter painter(&Canvas());
  painter.setFont(font());
  painter.setPen(foreColor_);
  // drawText takes a baseline, so adding the ascent makes the current position the text's top left
  // corner.
  painter.drawText(QPointF(corner.x(), corner.y() + QFontMetricsF(font()).ascent()), text);
  // Like a line feed: back to the left edge of the scale, down by the text's height in user units.
  currentX_ = scaleLeft_;
  currentY_ += TextHeight(text);
  update();
}

double PictureBox::TextWidth(const QString& text) const {
  double pixels = QFontMetricsF(font()).horizontalAdvance(text);
  // In user units. A zero-width scale gives 0.
  return PixelsPerUnitX() == 0 ? 0 : pixels / PixelsPerUnitX();
}

double PictureBox::TextHeight(const QString& text) const {
  double pixels = QFontMetricsF(font()).height() * (text.count('\n') + 1);
  return PixelsPerUnitY() == 0 ? 0 : pixels / PixelsPerUnitY();
}

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

// Called for its side effect of fitting the image to the new size.
void PictureBox::resizeEvent(QResizeEvent*) { Canvas(); }

// The image follows the widget's size at once, also while a hidden widget waits for its resize event.
// It holds every device pixel of the screen (twice the widget's size each way at a device pixel ratio
// of 2), so the drawing is as sharp as the screen; the painters work in the widget's own units.
QImage& PictureBox::Canvas() {
  double ratio = devicePixelRatioF();
  QSize pixels = size() * ratio;
  // The image is rebuilt only when the widget's size or the screen's pixel ratio changed.
  if (image_.size() == pixels && image_.devicePixelRatio() == ratio) return image_;
  QImage resized(pixels, QImage::Format_RGB32);
  resized.setDevicePixelRatio(ratio);
  resized.fill(backColor_);
  QPainter painter(&resized);
  // Keeps what was drawn. A larger widget shows the back colour in the new area, and a smaller one
  // crops the drawing.
  painter.drawImage(0, 0, image_);
  painter.end();
  image_ = std::move(resized);
  return image_;
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
  QPointF user = UserPoint(event->position());
  // buttons() holds every button down at the time, and for a press it includes the one just
  // pressed.
  emit MouseMove(event->buttons(), user.x(), user.y());
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  QPointF user = UserPoint(event->position());
  emit MouseDown(event->buttons(), user.x(), user.y());
}

void PictureBox::keyPressEvent(QKeyEvent* event) { emit KeyDown(event->key()); }

LineControl::LineControl(PictureBox* container, const QColor& color)
    : QWidget(container), container_(container), color_(color) {
  // Lets clicks through to the PictureBox below.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineControl::Move(double x1, double y1, double x2, double y2) {
  // Only x1 is kept. The other end points are turned into pixels and not stored in user units.
  x1_ = x1;
  QPointF a = container_->PixelPoint(x1, y1), b = container_->PixelPoint(x2, y2);
  QPoint from(RoundPixel(a.x()), RoundPixel(a.y())), to(RoundPixel(b.x()), RoundPixel(b.y()));
  QRect bounds = SpanningRect(from, to);
  // The widget covers just the line's bounding pixels. A horizontal or vertical line gives a
  // widget one pixel thick.
  setGeometry(bounds);
  // The end points are stored relative to the widget's own top left corner, where paintEvent draws
  // them.
  from_ = from - bounds.topLeft();
  to_ = to - bounds.topLeft();
  show();
  raise();
  update();
}

void LineControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QPen pen(color_);
  // One widget unit wide in device pixels, as PictureBox::Pen does with a line width of 1.
  pen.setWidthF(devicePixelRatioF());
  pen.setCosmetic(true);
  painter.setPen(pen);
  painter.drawLine(from_, to_);
}

}  // namespace kestrova

namespace kestrova {

namespace {

constexpr int kReadoutPadding = 3;
const QColor kCrosshairColor(96, 96, 96);
const QColor kReadoutBack(255, 255, 240);

}  // namespace

Crosshair::Crosshair(PictureBox* container, int labelLines)
    : QWidget(container), container_(container), labelLines_(labelLines) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Stays hidden until the first Show.
  hide();
}

void Crosshair::Show(double x, double y, const QString& text) {
  QPointF pixel = container_->PixelPoint(x, y);
  at_ = QPoint(RoundPixel(pixel.x()), RoundPixel(pixel.y()));
  text_ = text;
  // Covers the whole container so the dashed lines can run from edge to edge.
  setGeometry(container_->rect());
  show();
  raise();
  update();
}

QRect Crosshair::TextRect() const {
  QFontMetrics metrics(container_->font());
  QRect box(0, 0, metrics.horizontalAdvance(text_) + 2 * kReadoutPadding, metrics.height() + 2 * kReadoutPadding);
  // The readout sits at the top left, below labelLines_ lines of text, which are left free.
  box.moveTopLeft(QPoint(1, labelLines_ * metrics.height() + 1));
  // When the vertical line would cross or nearly touch the readout, the readout moves to the right
  // edge. For example, a text 80 pixels wide gives a box from 1 to 86, so a crosshair at x 89 or
  // less moves it.
  if (at_.x() <= box.right() + kReadoutPadding) box.moveRight(container_->width() - 2);
  return box;
}

void Crosshair::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QPen pen(kCrosshairColor);
  pen.setStyle(Qt::DashLine);
  painter.setPen(pen);
  painter.drawLine(at_.x(), 0, at_.x(), height());
  painter.drawLine(0, at_.y(), width(), at_.y());
  QRect box = TextRect();
  painter.fillRect(box, kReadoutBack);
  painter.setPen(kCrosshairColor);
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  painter.setFont(container_->font());
  painter.setPen(Qt::black);
  // The text is inset by the padding from the box's top left corner.
  painter.drawText(box.adjusted(kReadoutPadding, kReadoutPadding, 0, 0), Qt::AlignLeft | Qt::AlignTop, text_);
}

}  // namespace kestrova
