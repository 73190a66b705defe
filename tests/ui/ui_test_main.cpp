// One QApplication for the window tests, on the offscreen platform unless another one is asked for.
// The per-user folders are a temporary one of the run's own, so that no test reads the user's settings
// or adds to the user's history of searches.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "ui/platform/desktop.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir userFolders;
  qputenv("XDG_CONFIG_HOME", (userFolders.path() + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (userFolders.path() + "/data").toUtf8());
  QApplication app(argc, argv);
  kestrova::PrepareApplication(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
