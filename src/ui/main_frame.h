#pragma once
// The main window's frame: the menu bar (データ, ヘルプ) above the main window's client area, and the
// status line below it that always says which data is on screen (デモ, 取り込み or データサービス), its
// last day and how the last update ended. The data menu fetches, imports, opens a data folder, goes
// back to the demo market and switches the nightly update; the long work is kestrova-cli's own
// import or fetch, run beside the window in a progress window. When an import or a fetch elsewhere
// (the nightly timer, a terminal) replaces the folder on screen, the status line offers 再読み込み;
// nothing reloads under the user's cursor by itself.

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <string>
#include <vector>

#include "data/status.h"
#include "data/workspace.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace kestrova {

class DataDialogs;
class Dialogs;
class frmDataWork;
class frmKestrova;

struct DataWorkSettings {
  std::string cliPath;                    // kestrova-cli, found beside the kestrova program
  std::vector<std::string> fetchOptions;  // added to every fetch (a test's own server and cache)
};

class MainFrame : public QMainWindow {
  Q_OBJECT

 public:
  MainFrame(Workspace& ws, Dialogs& dialogs, DataDialogs& dataDialogs, DataWorkSettings settings);

  // The main window's load handler, then the status line.
  Status Load();
  // Whether an import or a fetch has replaced the folder on screen since it was loaded; the status
  // line then says so. A timer asks every two seconds.
  void CheckForNewData();
  // The progress window of the running or the last import or fetch.
  frmDataWork* Work() const;

  frmKestrova* Main;
  QAction* FetchAction;       // データを取得・更新…
  QAction* ImportAction;      // CSVから取り込む…
  QAction* OpenFolderAction;  // データフォルダーを開く…
  QMenu* RecentMenu;          // 最近のフォルダー
  QAction* DemoAction;        // デモ市場に戻す
  QAction* NightlyAction;     // 毎晩自動で更新する
  QLabel* StatusLabel;
  QLabel* NewDataLabel;
  QPushButton* ReloadButton;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void FillRecentMenu();
  void FetchData();
  void ImportCsv();
  void ChooseFolder();
  void OpenFolder(const std::string& dir);
  void ReturnToDemo();
  void ShowNightlyState();
  void SetNightly(bool on);
  // Runs kestrova-cli with `args` in a progress window; on success the window opens `dataDir`.
  void RunWork(const QString& title, const std::vector<std::string>& args, const std::string& dataDir);
  // Names `dataDir` in `driver` and opens it in the window.
  void SwitchTo(const std::string& dataDir);
  void ReloadData();
  void NoteDataOnScreen();
  void ShowDataStatus();
  void Say(const std::string& text);

  Workspace& ws_;
  Dialogs& dialogs_;
  DataDialogs& dataDialogs_;
  DataWorkSettings settings_;
  QPointer<frmDataWork> work_;
  QTimer newDataTimer_;
  std::string identity_;  // of the folder on screen when it was loaded
  bool demo_ = false;     // the folder on screen is the demo market
  int32_t lastDay_ = 0;   // its last daily slot's date
  std::string plan_ = "free";
};

}  // namespace kestrova
