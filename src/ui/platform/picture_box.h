#pragma once
// A drawing surface that keeps its drawing in an image, so that it survives every repaint, with a user
// coordinate system given by the values at its edges (y may grow upwards). Lines and boxes are
// mapped to pixels and drawn with cosmetic pens; text is written unmapped at the mapped position, so
// it stays upright whichever way the axes run.

#include <QImage>
#include <QWidget>
#include <vector>

namespace kestrova {

class PictureBox : public QWidget {
  Q_OBJECT

 public:
  enum class DrawStyle { kSolid, kDot };

  explicit PictureBox(QWidget* parent = nullptr);

  // (x1, y1) at the upper-left corner and (x2, y2) at the lower-right one; y2 < y1 makes y grow upwards.
  // Until it is called the user units are pixels.
  void Scale(double x1, double y1, double x2, double y2);
  // Erases the drawing to the background colour and puts the current position at the upper-left corner.
  void Cls();

  void SetDrawWidth(int pixels) { drawWidth_ = pixels; }
  void SetDrawStyle(DrawStyle style) { drawStyle_ = style; }
  QColor BackColor() const { return backColor_; }
  QColor ForeColor() const { return foreColor_; }
  // The colour of the text that Print writes from now on.
  void SetForeColor(const QColor& color) { foreColor_ = color; }

  void Line(double x1, double y1, double x2, double y2, const QColor& color);
  // A box with the corners (x1, y1) and (x2, y2), both edges included: filled, or only its outline.
  void Box(double x1, double y1, double x2, double y2, const QColor& color, bool filled);

  void SetCurrentPosition(double x, double y);
  double CurrentX() const { return currentX_; }
  double CurrentY() const { return currentY_; }
  // Writes the text in the foreground colour with its upper-left corner at the current position, which
  // then moves to the start of the next line.
  void Print(const QString& text);
  // Moves the current position just enough that the text printed there lies inside the picture.
  void KeepTextInside(const QString& text);
  // Where each text printed since the last clearing lies, in the widget's pixels.
  const std::vector<QRect>& PrintedRects() const { return printed_; }
  // The text's extent in user units, signed like the scale: the height is negative when y grows upwards.
  double TextWidth(const QString& text) const;
  double TextHeight(const QString& text) const;

  QPointF PixelPoint(double x, double y) const;
  QPointF UserPoint(const QPointF& pixel) const;
  // The drawing in device pixels: at a device pixel ratio of 2, pixel (2x, 2y) is widget point (x, y).
  const QImage& Image() const { return image_; }

 signals:
  void MouseMove(Qt::MouseButtons buttons, double x, double y);
  // A button pressed; `buttons` are those held with it.
  void MouseDown(Qt::MouseButtons buttons, double x, double y);
  void KeyDown(int key);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QImage& Canvas();
  QPoint PixelAt(double x, double y) const;
  QRect TextRect(const QPoint& corner, const QString& text) const;
  QPen Pen(const QColor& color) const;
  double PixelsPerUnitX() const;
  double PixelsPerUnitY() const;

  QImage image_;
  bool userScale_ = false;
  double scaleLeft_ = 0, scaleTop_ = 0, scaleWidth_ = 0, scaleHeight_ = 0;
  double currentX_ = 0, currentY_ = 0;
  int drawWidth_ = 1;
  DrawStyle drawStyle_ = DrawStyle::kSolid;
  QColor backColor_, foreColor_;
  std::vector<QRect> printed_;
};

// A line over a picture box, placed in its user coordinates and moved without touching its drawing.
class LineControl : public QWidget {
  Q_OBJECT

 public:
  LineControl(PictureBox* container, const QColor& color);

  void Move(double x1, double y1, double x2, double y2);
  double X1() const { return x1_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PictureBox* container_;
  QColor color_;
  double x1_ = 0;
  QPoint from_, to_;
};

// A crosshair over a picture box with a readout in a box in its upper corner, drawn over the drawing
// without touching it and passing every mouse event through to the picture.
class Crosshair : public QWidget {
  Q_OBJECT

 public:
  // The text's box stays below `labelLines` lines of labels along the upper edge, so they stay readable.
  Crosshair(PictureBox* container, int labelLines);

  // Lines through (x, y), in the container's user units, across the whole picture, and the text in a
  // box below the labels of the upper edge: at the left, or at the right while the vertical line runs
  // through the left one.
  void Show(double x, double y, const QString& text);
  const QString& Text() const { return text_; }
  // The readout's box in the container's pixels.
  QRect TextRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PictureBox* container_;
  int labelLines_;
  QPoint at_;
  QString text_;
};

}  // namespace kestrova
