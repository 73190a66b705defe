/*
 * Finds which candidate text a PictureBox shows at a place by printing each candidate alone on a
 * blank image with the same size, pixel ratio, font and background, then comparing device pixels
 * inside the place.
 */
#include "picture_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <set>

#include "ui/chart_axis.h"
#include "ui/platform/picture_box.h"

namespace kestrova::testing {

namespace {

// The candidate alone, printed at the place as PictureBox::Print prints it.
QImage Printed(const PictureBox& picture, const QRect& place, const QColor& color, const std::string& text) {
  QImage image(picture.Image().size(), QImage::Format_RGB32);
  image.setDevicePixelRatio(picture.Image().devicePixelRatio());
  image.fill(picture.BackColor());
  QPainter painter(&image);
  painter.setFont(picture.font());
  painter.setPen(color);
  // drawText takes a baseline point, so the font's ascent is added to put the top of the text at
  // the top of the place.
  painter.drawText(QPointF(place.left(), place.top() + QFontMetricsF(picture.font()).ascent()),
                   QString::fromStdString(text));
  return image;
}

// The columns of device pixels within `pixels` where the two images differ.
std::set<int> DifferingColumns(const QImage& shown, const QImage& printed, const QRect& pixels) {
  std::set<int> columns;
  for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
    for (int x = pixels.left(); x <= pixels.right(); ++x) {
      if (shown.pixel(x, y) != printed.pixel(x, y)) columns.insert(x);
    }
  }
  return columns;
}

}  // namespace

std::string ReadPrintedText(const PictureBox& picture, const QRect& place, const QColor& color,
                            const std::vector<std::string>& candidates) {
  const QImage& shown = picture.Image();
  double ratio = shown.devicePixelRatio();
  // The place is in logical pixels, so it is scaled by the pixel ratio into device pixels and
  // clipped to the image; for example, place (10, 5, 20x8) at ratio 2 becomes (20, 10, 40x16).
  QRect pixels =
      QRect(QPoint(qRound(place.left() * ratio), qRound(place.top() * ratio)), place.size() * ratio) & shown.rect();
  for (const std::string& text : candidates) {
    // Candidates are tried in order and the first one within tolerance is returned, so when two
    // candidates would both match, their order decides.
    if (DifferingColumns(shown, Printed(picture, place, color, text), pixels).size() <= 1) return text;
  }
  return {};
}

std::vector<std::string> TwoDigitTexts() {
  std::vector<std::string> texts;
  for (int value = 0; value < 100; ++value) texts.push_back(TwoDigits(value));
  return texts;
}

}  // namespace kestrova::testing
