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
// A left click in the middle of a header cell of the grid, column numbered from 1.
void ClickHeader(FlexGrid* grid, int col);
QPoint HeaderPoint(const FlexGrid* grid, int col);

}  // namespace kestrova::testing
