#pragma once
// Mouse and key events sent straight to a widget, as the window system would deliver them.

#include <QEvent>
#include <QPoint>
#include <QWidget>

namespace kestrova {
class FlexGrid;
}

namespace kestrova::testing {

void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons);
// A press and a release of the left button.
void ClickAt(QWidget* widget, const QPoint& pos);
void SendKey(QWidget* widget, int key);
// A key typed as the window system delivers it to the focus widget of an active window: the window's
// shortcuts see it first. `focus` takes the focus and its window is activated.
void TypeKey(QWidget* focus, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A left click in the middle of a widget as the window system delivers it, through the widget's window.
void ClickThroughWindow(QWidget* widget);
// A key as the window system delivers it to a window, active or not: its shortcuts first (those of an
// active window only), then the window's focus widget.
void PressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Activates the window and waits until the application makes it its active window; false when it never
// does.
bool Activate(QWidget* window);
// A left click in the middle of a header cell of the grid, column numbered from 1.
void ClickHeader(FlexGrid* grid, int col);
QPoint HeaderPoint(const FlexGrid* grid, int col);

}  // namespace kestrova::testing
