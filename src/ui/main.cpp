// The desktop program: the main window on the data directory named by `driver` (or --data-dir).

#include <QApplication>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <system_error>

#include "data/workspace.h"
#include "demo/demo_home.h"
#include "market/data_home.h"
#include "ui/data_folders.h"
#include "ui/frm_kestrova.h"
#include "ui/frm_wait.h"
#include "ui/main_frame.h"
#include "ui/platform/data_dialogs.h"
#include "ui/platform/desktop.h"
#include "ui/platform/dialogs.h"
#include "ui/program_help.h"

namespace {

// Started from the menu, in a folder without `driver`, the program works in its per-user folder,
// where the first start writes a demo market under a wait box that says so. A data directory given
// on the command line needs no demo market; the program still keeps its `driver` and fund lists in
// the per-user folder when there is one.
kestrova::Status EnterDriverFolder(bool dataDirGiven) {
  std::string folder = kestrova::FindDriverFolder();
  if (folder.empty()) return kestrova::Status::Ok();
  std::error_code missing;
  if (dataDirGiven && !std::filesystem::is_directory(folder, missing)) return kestrova::Status::Ok();
  if (!dataDirGiven && kestrova::NeedsDemoMarket(folder)) {
    kestrova::frmWait wait;
    wait.SetMessage(kestrova::kWritingDemoText);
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
  // Read before the window system is asked for a display, so that they work on a console alone.
  kestrova::DesktopStart start =
      kestrova::ReadDesktopArgs({argv + 1, argv + argc}, KESTROVA_VERSION, std::cout, std::cerr);
  if (start.exitCode) return *start.exitCode;
  if (!start.dataDir.empty()) {
    if (kestrova::Status status = kestrova::CheckDataFolder(start.dataDir); !status) {
      std::cerr << "kestrova: " << status.message() << "\n";
      return 1;
    }
  }
  int qtArgc = 1;  // every option is the program's own
  QApplication app(qtArgc, argv);
  QGuiApplication::setDesktopFileName("kestrova");  // the menu entry, for the window's icon and name
  kestrova::PrepareApplication(app);
  auto ws = std::make_unique<kestrova::Workspace>();
  kestrova::QtDialogs dialogs;
  kestrova::QtDataDialogs dataDialogs;
  kestrova::DataWorkSettings settings{(QCoreApplication::applicationDirPath() + "/kestrova-cli").toStdString(), {}};
  kestrova::MainFrame frame(*ws, dialogs, dataDialogs, settings);
  frame.Main->UseDataDir(start.dataDir);
  kestrova::Status status = EnterDriverFolder(!start.dataDir.empty());
  if (status) status = frame.Load();
  if (!status) {
    dialogs.MessageBox(status.message(), frame.windowTitle().toStdString(), kestrova::MessageButtons::kOk);
    return 1;
  }
  dialogs.SetParent(&frame);
  dataDialogs.SetParent(&frame);
  frame.show();
  return QApplication::exec();
}
