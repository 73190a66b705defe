#pragma once
// A one-line label for texts that change thousands of times while a long operation keeps the thread:
// each new text is on the screen before setText returns. Every character is drawn once into a small
// image, kept for every label of the same font and colours, and a new text is composed from these
// images, so a change costs no text layout (the product's monospaced font lets characters stand side
// by side as a laid-out line would place them). Only characters that differ from the previous text
// at their place are drawn again, and only the columns they cover go straight to the window.

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <unordered_map>
#include <vector>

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
  using GlyphTable = std::unordered_map<char32_t, Glyph>;  // a glyph stays where it is as others join
  // A character of the painted text and the device columns [left, right) it covers in line_.
  struct Cell {
    char32_t character = 0;
    const Glyph* glyph = nullptr;
    int left = 0;
    int right = 0;
  };
  struct Columns {
    int left = 0;
    int right = 0;
    bool empty() const { return right <= left; }
    void Include(int from, int to) {
      left = std::min(left, from);
      right = std::max(right, to);
    }
  };

  GlyphTable& Glyphs();
  const Glyph& GlyphOf(char32_t character);
  void ResetLine();
  QRect AreaOf(Columns columns) const;
  // Draws the text into the line image and returns the device columns that changed.
  Columns Compose();
  void DrawCell(const Cell& cell);
  void FillBackground(Columns columns);
  bool PaintOnWindow(Columns columns);
  bool CopyToStore(QPaintDevice* device, Columns columns, QPoint topLeft) const;

  QString text_;
  QImage line_;                  // the label as painted
  std::vector<Cell> cells_;      // the characters in line_
  std::vector<Cell> nextCells_;  // room for the characters of the next text
  bool composed_ = false;
  GlyphTable* glyphs_ = nullptr;
};

}  // namespace kestrova
