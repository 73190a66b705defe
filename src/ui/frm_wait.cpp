/*
 * A small busy window. SetMessage replaces the text and grows the window to fit it, and Open
 * centres the window and shows it at once.
 */
#include "ui/frm_wait.h"

#include <QLabel>

#include "ui/platform/desktop.h"

namespace kestrova {

frmWait::frmWait(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      Label1(new QLabel("しばらくお待ち下さい。", this)) {
  setWindowTitle("処理中です");
  setFixedSize(TwipSize(3060, 510));
  SetBackColor(this, QColor(192, 192, 255));
  Label1->setFont(GothicFont(12, true));
  SetForeColor(Label1, QColor(0, 0, 255));
  Label1->move(Twips(120), Twips(120));
  Label1->adjustSize();
}

void frmWait::SetMessage(const QString& text) {
  Label1->setText(text);
  Label1->adjustSize();
  // The label's offset is used as the margin on both sides. For example, a label at (8, 8) sized
  // 200×20 needs at least 216×36, and expandedTo never shrinks the window.
  QSize margins(2 * Label1->x(), 2 * Label1->y());
  setFixedSize(size().expandedTo(Label1->size() + margins));
}

void frmWait::Open() {
  CentreOnScreen(this);
  ShowNow(this);
}

}  // namespace kestrova
