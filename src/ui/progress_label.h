#pragma once
// A one-line label for texts that change thousands of times while a long operation keeps the thread:
// each new text is on the screen before setText returns. Every character is drawn once into a small
// image, kept for every label of the same font and colours, and a new text is composed from these
// images, so a change costs no text layout (the product's monospaced font lets characters stand side
// by side as a laid-out line would place them); the changed columns then go straight to the window.

#include <QHash>
#include <QImage>
#include <QWidget>

namespace kestrova {

class ProgressLabel : public QWidget {
  Q_OBJECT

 public:
  ProgressLabel(const QString& text, QWidget* parent = nullptr);

  const QString& text() const { return text_; }
  // Shows the text and paints it before returning.
  void setText(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Glyph {
    QImage image;  // the character in the label's colours, one advance wide and as high as the label
    qreal advance = 0;
  };
  using GlyphTable = QHash<char32_t, Glyph>;

  GlyphTable& Glyphs();
  const Glyph& GlyphOf(char32_t character);
  // Draws the text into the line image and returns how many device columns changed.
  int Compose();
  bool PaintOnWindow(const QRect& area);

  QString text_;
  QImage line_;  // the label as painted
  int textColumns_ = 0;  // device columns covered by the text in line_
  bool composed_ = false;
  GlyphTable* glyphs_ = nullptr;
};

}  // namespace kestrova
