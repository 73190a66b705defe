#pragma once
// The modal boxes the program asks its questions with. The program shows Qt's message and input
// boxes; tests give prepared answers through their own implementation.

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QMessageBox;
class QWidget;

namespace kestrova {

enum class MessageButtons { kOk, kOkCancel };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A box without icon; true when the answer is OK.
  virtual bool MessageBox(const std::string& text, const std::string& title, MessageButtons buttons) = 0;
  // The text entered, or an empty text when the box was cancelled.
  virtual std::string InputBox(const std::string& prompt, const std::string& title, const std::string& preset) = 0;
  // The path of a file to write, chosen in a file dialog that offers `suggested` and shows the files
  // `filter` names ("CSV (*.csv)"); an empty text when the dialog was cancelled.
  virtual std::string SaveFileName(const std::string& title, const std::string& suggested,
                                   const std::string& filter) = 0;
  // The index of the item chosen from a list, the first one offered; -1 when the box was cancelled.
  virtual int ChooseItem(const std::string& prompt, const std::string& title,
                         const std::vector<std::string>& items) = 0;

  // Where a file dialog offers to save `fileName`: in the folder a file was last saved to, or at
  // first in the documents folder (the name alone while neither is known).
  std::string SavePlace(const std::string& fileName) const {
    const std::string& folder = lastSaveFolder_.empty() ? documentsFolder_ : lastSaveFolder_;
    return folder.empty() ? fileName : (std::filesystem::path(folder) / fileName).string();
  }
  // Remembers the folder of a file just saved, confirms the save with the file's path and says so
  // under `title`.
  void ConfirmSaved(const std::string& path, const std::string& title) {
    lastSaveFolder_ = std::filesystem::path(path).parent_path().string();
    MessageBox("保存しました: " + path, title, MessageButtons::kOk);
  }
  void SetDocumentsFolder(std::string folder) { documentsFolder_ = std::move(folder); }

 private:
  std::string documentsFolder_;
  std::string lastSaveFolder_;
};

// The message box as QtDialogs shows it, not yet shown (a screenshot can render it).
std::unique_ptr<QMessageBox> BuildMessageBox(const std::string& text, const std::string& title, MessageButtons buttons,
                                             QWidget* parent);

class QtDialogs : public Dialogs {
 public:
  // Saves start in the user's documents folder.
  QtDialogs();
  // The boxes are centred over `parent` once it is set, over the screen before.
  void SetParent(QWidget* parent) { parent_ = parent; }

  bool MessageBox(const std::string& text, const std::string& title, MessageButtons buttons) override;
  std::string InputBox(const std::string& prompt, const std::string& title, const std::string& preset) override;
  std::string SaveFileName(const std::string& title, const std::string& suggested, const std::string& filter) override;
  int ChooseItem(const std::string& prompt, const std::string& title, const std::vector<std::string>& items) override;

 private:
  QWidget* parent_ = nullptr;
};

}  // namespace kestrova
