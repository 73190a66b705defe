#pragma once
// The small helpers every window uses: twips on the screen, colours, the product's font, centring,
// and showing a window at once while a long operation keeps the user-interface thread.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>

class QAbstractButton;
class QApplication;
class QEvent;
class QPushButton;
class QWidget;

namespace kestrova {

// Twips in pixels of the primary screen's logical resolution.
int Twips(int twips);
QRect TwipRect(int left, int top, int width, int height);
QSize TwipSize(int width, int height);

// The background of a window, label or button, painted in full.
void SetBackColor(QWidget* widget, const QColor& color);
void SetForeColor(QWidget* widget, const QColor& color);
// A push button that shows its background colour, at a place given in pixels.
QPushButton* ColoredButton(QWidget* parent, const QString& caption, const QRect& place, const QColor& color);

// "ＭＳ ゴシック" at a point size such as 9.75 (kept fractional), optionally bold.
QFont GothicFont(double points, bool bold = false);

// Font substitution, Japanese button texts of Qt's own dialogs, the style and the default font.
void PrepareApplication(QApplication& app);

// Centres the window on its screen, first made no larger than the screen's free area: what it holds
// then scrolls or shrinks inside it.
void CentreOnScreen(QWidget* window);
// Shows a window and paints it before returning, handling no user input meanwhile.
void ShowNow(QWidget* window);

// The keys stay with `home`: it takes the keyboard focus whenever its window is activated again.
void ReturnFocusOnActivation(QWidget* home);
// The keys stay with `home` after the button's click has done its work: a click leaves the focus where it
// was, and a button reached by Tab gives it back to `home` once it was pressed.
void ReturnFocusAfterClick(QAbstractButton* button, QWidget* home);

// A minimised window has no client area to lay out or draw into.
bool IsMinimisedOrFlat(const QWidget* window);
// Whether `event` restores the minimised `window`: the window system sends no resize then, so the
// window lays itself out and draws as after one.
bool RestoresFromMinimised(const QWidget* window, const QEvent* event);

}  // namespace kestrova
