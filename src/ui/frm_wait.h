#pragma once
// The small window that asks the user to wait while the result list computes the later highs.

#include <QWidget>

class QLabel;

namespace kestrova {

class frmWait : public QWidget {
  Q_OBJECT

 public:
  explicit frmWait(QWidget* parent = nullptr);

  // Centres the window on the screen and shows it, painted at once.
  void Open();
  // Replaces the label's text; the window grows to show all of it.
  void SetMessage(const QString& text);

  QLabel* Label1;
};

// What the window says while the demo market is written.
constexpr const char* kWritingDemoText = "デモ市場を作成しています。\nしばらくお待ち下さい。";

}  // namespace kestrova
