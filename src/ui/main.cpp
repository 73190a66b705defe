// The desktop program: the main window on the data directory named by `driver`.

#include <QApplication>
#include <memory>

#include "data/workspace.h"
#include "ui/desktop.h"
#include "ui/dialogs.h"
#include "ui/frm_kestrova.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kestrova::PrepareApplication(app);
  auto ws = std::make_unique<kestrova::Workspace>();
  kestrova::QtDialogs dialogs;
  kestrova::frmKestrova window(*ws, dialogs);
  if (kestrova::Status status = window.Load(); !status) {
    dialogs.MessageBox(status.message(), window.windowTitle().toStdString(), kestrova::MessageButtons::kOk);
    return 1;
  }
  dialogs.SetParent(&window);
  window.show();
  return QApplication::exec();
}
