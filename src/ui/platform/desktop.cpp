/*
 * Collects the helpers shared by the windows: twip conversion against the primary screen's logical
 * resolution, palette-based colours, the gothic font and application setup, centring that allows
 * for the window frame, and focus keeping through an event filter or a click handler. ShowNow
 * pumps non-input events until a window is exposed or a second has passed.
 */
#include "ui/platform/desktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include "ui/platform/twips.h"

namespace kestrova {

namespace {

constexpr double kDefaultPoints = 9.75;
constexpr int kExposeWaitMs = 1000;

double ScreenDotsPerInch() {
  QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the conversion falls back to 96 dots per inch.
  return screen ? screen->logicalDotsPerInch() : 96.0;
}

void InstallQtTranslation(QApplication& app) {
  // The translator is owned by the application and installed only when the Japanese qtbase
  // catalogue loads; otherwise Qt's dialogs keep their built-in texts.
  auto* translator = new QTranslator(&app);
  if (translator->load(QLocale(QLocale::Japanese), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(translator);
  }
}

bool IsExposed(QWidget* window) {
  QWindow* handle = window->windowHandle();
  return handle && handle->isExposed();
}

// What the window system adds around the window: known once it is shown, a title bar and borders
// as the style draws them before.
QSize WindowFrame(const QWidget* window) {
  // Before the first show, frameGeometry equals the widget's geometry, so the difference is empty
  // and the style's sizes are used instead.
  QSize frame = window->frameGeometry().size() - window->size();
  if (!frame.isEmpty()) return frame;
  int border = 2 * window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
  // For example, a frame width of 4 and a title bar of 20 give 8 by 28.
  return QSize(border, border + window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
}

// Gives `home` the focus each time the window it watches is activated.
class FocusOnActivation : public QObject {
 public:
  explicit FocusOnActivation(QWidget* home) : QObject(home), home_(home) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) home_->setFocus(Qt::ActiveWindowFocusReason);
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* home_;
};

}  // namespace

int Twips(int twips) { return TwipsToPixels(twips, ScreenDotsPerInch()); }

QRect TwipRect(int left, int top, int width, int height) {
  return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}

QSize TwipSize(int width, int height) { return QSize(Twips(width), Twips(height)); }

void SetBackColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  // Button is set too, so push buttons take the colour as well as plain widgets.
  palette.setColor(QPalette::Button, color);
  widget->setPalette(palette);
  // Plain widgets paint the Window role only when auto-fill is on.
  widget->setAutoFillBackground(true);
}

void SetForeColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::ButtonText, color);
  widget->setPalette(palette);
}

QPushButton* ColoredButton(QWidget* parent, const QString& caption, const QRect& place, const QColor& color) {
  auto* button = new QPushButton(caption, parent);
  button->setGeometry(place);
  SetBackColor(button, color);
  return button;
}

QFont GothicFont(double points, bool bold) {
  QFont font("ＭＳ ゴシック");
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

void PrepareApplication(QApplication& app) {
  // Lets the font name that GothicFont asks for resolve to an installed gothic font.
  QFont::insertSubstitutions("ＭＳ ゴシック", {"IPAGothic"});
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  InstallQtTranslation(app);
  QApplication::setFont(GothicFont(kDefaultPoints));
}

void CentreOnScreen(QWidget* window) {
  QScreen* screen = window->screen();
  if (!screen) return;
  QRect area = screen->availableGeometry();
  QSize frame = WindowFrame(window);
  // For example, an 800x1200 window in a 1920x1040 area with an 8x28 frame becomes 800x1012.
  QSize fitting = window->size().boundedTo(area.size() - frame);
  if (fitting != window->size()) window->resize(fitting);
  QSize margin = area.size() - window->frameGeometry().size();
  // Half the free space goes on each side, and move places the frame's top-left corner.
  window->move(area.topLeft() + QPoint(margin.width() / 2, margin.height() / 2));
}

void ReturnFocusOnActivation(QWidget* home) { home->window()->installEventFilter(new FocusOnActivation(home)); }

void ReturnFocusAfterClick(QAbstractButton* button, QWidget* home) {
  // Tab focus only, so a mouse click never moves the focus away from home.
  button->setFocusPolicy(Qt::TabFocus);
  QObject::connect(button, &QAbstractButton::clicked, home, [home] { home->setFocus(Qt::OtherFocusReason); });
}

bool IsMinimisedOrFlat(const QWidget* window) { return window->isMinimized() || window->height() <= 0; }

bool RestoresFromMinimised(const QWidget* window, const QEvent* event) {
  if (event->type() != QEvent::WindowStateChange) return false;
  auto* change = static_cast<const QWindowStateChangeEvent*>(event);
  // True only for the change that clears the minimised bit, not for later state changes.
  return (change->oldState() & Qt::WindowMinimized) && !window->isMinimized();
}

// A window that becomes exposed here is painted as its exposure is handled; one that already was
// is painted again at once.
void ShowNow(QWidget* window) {
  if (IsExposed(window)) {
    window->repaint();
    return;
  }
  window->show();
  QElapsedTimer waited;
  waited.start();
  while (!IsExposed(window) && waited.elapsed() < kExposeWaitMs) {
    // Each pass takes at most 10 ms and the wait lasts a second in all; the call returns even if
    // the window never became exposed.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
  }
}

}  // namespace kestrova
