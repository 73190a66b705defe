/*
 * Builds the data menu's forms as modal QDialogs on the stack. Each form's widgets hang off a
 * QFormLayout owned by the dialog. AskFetch and AskImport read their fields after exec returns
 * Accepted and before the dialog goes out of scope, and any other outcome yields nullopt.
 * ChooseFolder is a plain folder dialog whose cancel gives an empty string.
 */
#include "ui/platform/data_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kestrova {

namespace {

constexpr const char* kKeyPage = "https://jpx-jquants.com/";
// The plan choices, in the order the combo box lists them.
const char* const kPlans[] = {"free", "light", "standard", "premium"};

// A line edit with a button beside it that fills it from a file or folder dialog.
QLineEdit* AddPathRow(QFormLayout* form, const QString& label, const std::string& text, bool folder) {
  // The row widget gets its parent when the form takes it in addRow.
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* edit = new QLineEdit(QString::fromStdString(text));
  auto* browse = new QPushButton("参照…");
  layout->addWidget(edit);
  layout->addWidget(browse);
  // edit is the connection's context, so the handler is dropped together with the line edit.
  QObject::connect(browse, &QPushButton::clicked, edit, [edit, folder, label] {
    QString chosen = folder ? QFileDialog::getExistingDirectory(edit, label, edit->text())
                            : QFileDialog::getOpenFileName(edit, label, edit->text(), "CSV (*.csv);;すべて (*)");
    // A cancelled dialog returns an empty string, which leaves the typed path alone.
    if (!chosen.isEmpty()) edit->setText(chosen);
  });
  form->addRow(label, row);
  return edit;
}

QDialogButtonBox* AddButtons(QDialog& dialog, QFormLayout* form) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  return buttons;
}

}  // namespace

std::string QtDataDialogs::ChooseFolder(const std::string& title, const std::string& start) {
  return QFileDialog::getExistingDirectory(parent_, QString::fromStdString(title), QString::fromStdString(start))
      .toStdString();
}

std::optional<FetchRequest> QtDataDialogs::AskFetch(const FetchRequest& preset) {
  QDialog dialog(parent_);
  dialog.setWindowTitle("データを取得・更新");
  auto* form = new QFormLayout(&dialog);
  auto* key = new QLineEdit;
  // Password echo hides the key as it is typed; the field starts empty even when a key is stored,
  // and the hint only appears as placeholder text.
  key->setEchoMode(QLineEdit::Password);
  key->setPlaceholderText(preset.keyHint.empty()
                              ? "API キーを入力"
                              : QString::fromStdString("保存済み " + preset.keyHint + "（変えるときだけ入力）"));
  form->addRow("API キー", key);
  auto* link = new QLabel(QString("<a href=\"%1\">API キーの取得（データサービスのサイト）</a>").arg(kKeyPage));
  link->setOpenExternalLinks(true);
  form->addRow("", link);
  auto* plan = new QComboBox;
  for (const char* name : kPlans) plan->addItem(name);
  // A preset plan that is not in kPlans matches no item, so the non-editable box stays on its
  // first item, free.
  plan->setCurrentText(QString::fromStdString(preset.plan));
  form->addRow("プラン", plan);
  QLineEdit* folder = AddPathRow(form, "データフォルダ", preset.dataDir, true);
  AddButtons(dialog, form);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Starting from the preset carries keyHint through to the caller.
  FetchRequest request = preset;
  request.key = key->text().toStdString();
  request.plan = plan->currentText().toStdString();
  request.dataDir = folder->text().toStdString();
  return request;
}

std::optional<ImportRequest> QtDataDialogs::AskImport(const ImportRequest& preset) {
  QDialog dialog(parent_);
  dialog.setWindowTitle("CSVから取り込む");
  auto* form = new QFormLayout(&dialog);
  QLineEdit* quotes = AddPathRow(form, "株価 CSV のフォルダ", preset.quotes.empty() ? "" : preset.quotes.front(), true);
  QLineEdit* names = AddPathRow(form, "銘柄名 CSV（任意）", preset.names, false);
  QLineEdit* index = AddPathRow(form, "指数 CSV（任意）", preset.index, false);
  QLineEdit* folder = AddPathRow(form, "データフォルダ", preset.dataDir, true);
  auto* partial = new QCheckBox("一部の銘柄しかない日も取り込む");
  partial->setChecked(preset.allowPartialDays);
  auto* funds = new QCheckBox("ETF・ETN・REIT などのファンドも含める");
  funds->setChecked(preset.includeFunds);
  form->addRow(partial);
  form->addRow(funds);
  AddButtons(dialog, form);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  ImportRequest request;
  // The answer holds one quote path, or none when the field is empty; the caller refuses none.
  if (!quotes->text().isEmpty()) request.quotes = {quotes->text().toStdString()};
  request.names = names->text().toStdString();
  request.index = index->text().toStdString();
  request.dataDir = folder->text().toStdString();
  request.allowPartialDays = partial->isChecked();
  request.includeFunds = funds->isChecked();
  return request;
}

}  // namespace kestrova
