// One QApplication for the window tests, on the offscreen platform unless another one is asked for.

#include <gtest/gtest.h>

#include <QApplication>

#include "ui/platform/desktop.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kestrova::PrepareApplication(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
