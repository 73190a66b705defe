// The desktop program: the main window on the data directory named by `driver`.

#include <QApplication>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <system_error>

#include "data/workspace.h"
#include "demo/demo_home.h"
#include "market/data_home.h"
#include "ui/frm_kestrova.h"
#include "ui/frm_wait.h"
#include "ui/platform/desktop.h"
#include "ui/platform/dialogs.h"
#include "ui/program_help.h"

namespace {

// Started from the menu, in a folder without `driver`, the program works in its per-user folder,
// where the first start writes a demo market under a wait box that says so.
kestrova::Status EnterDriverFolder() {
  std::string folder = kestrova::FindDriverFolder();
  if (folder.empty()) return kestrova::Status::Ok();
  if (kestrova::NeedsDemoMarket(folder)) {
    kestrova::frmWait wait;
    wait.SetMessage("デモ市場を作成しています。\nしばらくお待ち下さい。");
    wait.Open();
    if (kestrova::Status status = kestrova::WriteDemoHome(folder); !status) return status;
  }
  std::error_code error;
  std::filesystem::current_path(folder, error);
  if (error) return kestrova::Status::Fail("フォルダに移れません: " + folder);
  return kestrova::Status::Ok();
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before the window system is asked for a display, so they work on a console alone.
  if (std::optional<int> code = kestrova::AnswerInfoOption({argv + 1, argv + argc}, KESTROVA_VERSION, std::cout)) {
    return *code;
  }
  QApplication app(argc, argv);
  QGuiApplication::setDesktopFileName("kestrova");  // the menu entry, for the window's icon and name
  kestrova::PrepareApplication(app);
  auto ws = std::make_unique<kestrova::Workspace>();
  kestrova::QtDialogs dialogs;
  kestrova::frmKestrova window(*ws, dialogs);
  kestrova::Status status = EnterDriverFolder();
  if (status) status = window.Load();
  if (!status) {
    dialogs.MessageBox(status.message(), window.windowTitle().toStdString(), kestrova::MessageButtons::kOk);
    return 1;
  }
  dialogs.SetParent(&window);
  window.show();
  return QApplication::exec();
}
