/*
 * Delivers made-up mouse and key input to widgets in two ways. SendMouse, ClickAt and SendKey hand
 * events straight to one widget with QCoreApplication::sendEvent. ClickThroughWindow and PressKey
 * go through QTest to the widget's QWindow, and TypeKey only after Activate has made the window
 * active. HeaderPoint and ClickHeader aim at a grid header cell numbered from 1.
 */
#include "ui_events.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include "ui/platform/flex_grid.h"

namespace kestrova::testing {

void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  // The global position is mapped from the widget so handlers reading either one agree; sendEvent
  // returns only once the widget has handled the event.
  QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

void ClickAt(QWidget* widget, const QPoint& pos) {
  SendMouse(widget, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
  // The release carries no buttons still held, as after a real release.
  SendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

void SendKey(QWidget* widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &release);
}

void ClickThroughWindow(QWidget* widget) {
  QWidget* window = widget->window();
  // Aims at the widget's centre mapped into window coordinates, since the click is given to the
  // window and finds its target from there.
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    widget->mapTo(window, widget->rect().center()));
}

void PressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(window->windowHandle(), static_cast<Qt::Key>(key), modifiers);
}

// The window system's word that the window is active is not enough: it says so too while a window
// the window owns is active.
bool Activate(QWidget* window) {
  window->activateWindow();
  return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

void TypeKey(QWidget* focus, int key, Qt::KeyboardModifiers modifiers) {
  // If the window never becomes active, no key is sent at all.
  if (!Activate(focus->window())) return;
  focus->setFocus();
  QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
}

QPoint HeaderPoint(const FlexGrid* grid, int col) {
  const QHeaderView* header = grid->horizontalHeader();
  // Header sections count from 0, hence col - 1; the point is the section's centre in viewport
  // coordinates at half the header's height.
  return QPoint(header->sectionViewportPosition(col - 1) + header->sectionSize(col - 1) / 2, header->height() / 2);
}

// The click goes to the header's viewport, which receives a QHeaderView's mouse events.
void ClickHeader(FlexGrid* grid, int col) { ClickAt(grid->horizontalHeader()->viewport(), HeaderPoint(grid, col)); }

}  // namespace kestrova::testing
