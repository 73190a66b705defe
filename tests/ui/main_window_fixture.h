#pragma once
// The main window loaded and shown on the window tests' small market, in a working directory of its
// own, with scripted dialogs.

#include <gtest/gtest.h>

#include <memory>

#include "scripted_dialogs.h"
#include "support/temp_dir.h"
#include "ui/frm_kestrova.h"
#include "ui_market.h"

namespace kestrova::testing {

class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteUiMarket(dir.path());
    window = std::make_unique<frmKestrova>(ws, dialogs);
    ASSERT_TRUE(window->Load());
    window->show();
  }

  TempDir dir;
  ScopedCurrentDir cwd{dir.path()};
  Workspace ws;
  ScriptedDialogs dialogs;
  std::unique_ptr<frmKestrova> window;
};

}  // namespace kestrova::testing
