/*
 * Shows the program's questions in Qt's modal boxes. Every box is centred over parent_ when one is
 * set, and the answer is turned back into std::string, an index or a bool.
 */
#include "ui/platform/dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStandardPaths>

namespace kestrova {

std::unique_ptr<QMessageBox> BuildMessageBox(const std::string& text, const std::string& title, MessageButtons buttons,
                                             QWidget* parent) {
  // OK is always offered. kOkCancel adds Cancel beside it.
  QMessageBox::StandardButtons shown = QMessageBox::Ok;
  if (buttons == MessageButtons::kOkCancel) shown |= QMessageBox::Cancel;
  auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, QString::fromStdString(title),
                                           QString::fromStdString(text), shown, parent);
  // Enter answers OK even when Cancel is offered.
  box->setDefaultButton(QMessageBox::Ok);
  return box;
}

QtDialogs::QtDialogs() {
  SetDocumentsFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString());
}

bool QtDialogs::MessageBox(const std::string& text, const std::string& title, MessageButtons buttons) {
  // exec blocks until the box closes. Only the OK button gives true, and any other way of closing
  // it gives false.
  return BuildMessageBox(text, title, buttons, parent_)->exec() == QMessageBox::Ok;
}

std::string QtDialogs::InputBox(const std::string& prompt, const std::string& title, const std::string& preset) {
  bool ok = false;
  QString answer = QInputDialog::getText(parent_, QString::fromStdString(title), QString::fromStdString(prompt),
                                         QLineEdit::Normal, QString::fromStdString(preset), &ok);
  // An empty entry confirmed with OK also gives an empty text, so callers cannot tell it from a
  // cancel.
  return ok ? answer.toStdString() : std::string();
}

std::string QtDialogs::SaveFileName(const std::string& title, const std::string& suggested, const std::string& filter) {
  return QFileDialog::getSaveFileName(parent_, QString::fromStdString(title), QString::fromStdString(suggested),
                                      QString::fromStdString(filter))
      .toStdString();
}

int QtDialogs::ChooseItem(const std::string& prompt, const std::string& title, const std::vector<std::string>& items) {
  QStringList texts;
  for (const std::string& item : items) texts << QString::fromStdString(item);
  bool ok = false;
  QString chosen = QInputDialog::getItem(parent_, QString::fromStdString(title), QString::fromStdString(prompt), texts,
                                         0, false, &ok);
  // With two items of the same text, indexOf gives the first one's index. For example, items {"a",
  // "b", "a"} with the last chosen give 0.
  return ok ? static_cast<int>(texts.indexOf(chosen)) : -1;
}

}  // namespace kestrova
