/*
 * Wires the menu bar and status line around the main window and keeps the status line in step with
 * the folder on screen. NoteDataOnScreen records the folder's identity, demo flag and last day
 * after each load. The two-second timer, started only by a successful Load, compares the folder's
 * current identity with that record and shows the reload offer when they differ. Fetches and
 * imports run kestrova-cli in a frmDataWork window, and a successful one opens its folder through
 * SwitchTo, which also records it in the driver folder.
 */
#include "ui/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <cstdlib>

#include "data/api_key_file.h"
#include "data/update_record.h"
#include "data/work_steps.h"
#include "demo/demo_home.h"
#include "demo/demo_mark.h"
#include "market/data_home.h"
#include "ui/data_folders.h"
#include "ui/data_texts.h"
#include "ui/frm_data_work.h"
#include "ui/frm_kestrova.h"
#include "ui/frm_wait.h"
#include "ui/platform/data_dialogs.h"
#include "ui/platform/desktop.h"
#include "ui/platform/dialogs.h"

namespace kestrova {

namespace {

constexpr int kNewDataPollMs = 2000;
constexpr const char* kTimerUnit = "kestrova-fetch.timer";
constexpr const char* kNoSystemd =
    "この環境では systemd のユーザーサービスが動いていないため、毎晩の自動更新を設定できませんでした。\n"
    "cron で設定する方法は README にあります。";
// Status text colour after a failed update; otherwise the palette's own text colour is used.
const QColor kFailedColor(192, 0, 0);

std::string KeyFilePath() { return ApiKeyFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }

// `systemctl --user` with `args`; its exit code, or -1 when it cannot be run.
int RunSystemctl(const QStringList& args) {
  QProcess systemctl;
  systemctl.start("systemctl", QStringList{"--user"} + args);
  // waitForFinished gives up after Qt's default 30 seconds, and a process that never started or
  // crashed also counts as -1, so callers treat anything but 0 as not done.
  if (!systemctl.waitForFinished() || systemctl.exitStatus() != QProcess::NormalExit) return -1;
  return systemctl.exitCode();
}

}  // namespace

MainFrame::MainFrame(Workspace& ws, Dialogs& dialogs, DataDialogs& dataDialogs, DataWorkSettings settings)
    : Main(new frmKestrova(ws, dialogs)),
      StatusLabel(new QLabel),
      NewDataLabel(new QLabel("新しいデータがあります")),
      ReloadButton(new QPushButton("再読み込み")),
      ws_(ws),
      dialogs_(dialogs),
      dataDialogs_(dataDialogs),
      settings_(std::move(settings)) {
  setWindowTitle(Main->windowTitle());
  setFont(GothicFont(9.75));
  setCentralWidget(Main);
  BuildMenus();
  statusBar()->addWidget(StatusLabel, 1);
  statusBar()->addPermanentWidget(NewDataLabel);
  statusBar()->addPermanentWidget(ReloadButton);
  statusBar()->setSizeGripEnabled(false);
  NewDataLabel->hide();
  ReloadButton->hide();
  connect(ReloadButton, &QPushButton::clicked, this, &MainFrame::ReloadData);
  // The extra height keeps Main's own size as the client area between the menu bar and the status
  // line.
  resize(Main->width(), Main->height() + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
  // Only set up here; Load starts the timer once data is on screen, so no check runs before there
  // is an identity to compare with.
  newDataTimer_.setInterval(kNewDataPollMs);
  connect(&newDataTimer_, &QTimer::timeout, this, &MainFrame::CheckForNewData);
}

frmDataWork* MainFrame::Work() const { return work_; }

void MainFrame::BuildMenus() {
  QMenu* data = menuBar()->addMenu("データ(&D)");
  FetchAction = data->addAction("データを取得・更新…", this, &MainFrame::FetchData);
  ImportAction = data->addAction("CSVから取り込む…", this, &MainFrame::ImportCsv);
  data->addSeparator();
  OpenFolderAction = data->addAction("データフォルダーを開く…", this, &MainFrame::ChooseFolder);
  RecentMenu = data->addMenu("最近のフォルダー");
  connect(RecentMenu, &QMenu::aboutToShow, this, &MainFrame::FillRecentMenu);
  DemoAction = data->addAction("デモ市場に戻す", this, &MainFrame::ReturnToDemo);
  data->addSeparator();
  NightlyAction = data->addAction("毎晩自動で更新する");
  NightlyAction->setCheckable(true);
  connect(NightlyAction, &QAction::triggered, this, &MainFrame::SetNightly);
  // The nightly state is read by running systemctl synchronously each time the data menu opens.
  connect(data, &QMenu::aboutToShow, this, &MainFrame::ShowNightlyState);
  QMenu* help = menuBar()->addMenu("ヘルプ(&H)");
  help->addAction(Main->KeyHelpAction);
}

Status MainFrame::Load() {
  Status status = Main->Load();
  // A failed load leaves the timer stopped and the status line untouched.
  if (status) {
    NoteDataOnScreen();
    newDataTimer_.start();
  }
  return status;
}

void MainFrame::ShowDataStatus() {
  DataStatusText status = DescribeData(demo_, lastDay_, ReadUpdateRecord(ws_.DataDir));
  StatusLabel->setText(QString::fromStdString(status.text));
  SetForeColor(StatusLabel, status.failed ? kFailedColor : palette().color(QPalette::WindowText));
}

void MainFrame::CheckForNewData() {
  // The status line is re-read on every tick, so a new update record shows even when the folder's
  // identity is unchanged.
  ShowDataStatus();
  std::string identity = DataDirIdentity(ws_.DataDir);
  // An empty identity never counts as a replacement, so nothing is offered when none can be read.
  bool replaced = !identity.empty() && identity != identity_;
  NewDataLabel->setVisible(replaced);
  ReloadButton->setVisible(replaced);
}

void MainFrame::ReloadData() {
  if (Status status = Main->Reload(); !status) {
    dialogs_.MessageBox(status.message(), windowTitle().toStdString(), MessageButtons::kOk);
  }
  // Runs after a failed reload too, so the offer hides and the current identity becomes the
  // baseline either way.
  NoteDataOnScreen();
}

// What the status line tells of the folder as it was loaded, until it is loaded again.
void MainFrame::NoteDataOnScreen() {
  identity_ = DataDirIdentity(ws_.DataDir);
  demo_ = IsDemoMarket(ws_.DataDir);
  lastDay_ = LastDataDay(ws_.DataDir);
  NewDataLabel->hide();
  ReloadButton->hide();
  ShowDataStatus();
}

void MainFrame::SwitchTo(const std::string& dataDir) {
  // A failure to record the folder is reported, yet the switch still happens.
  if (Status status = KeepDataFolder(FindDriverFolder(), dataDir); !status) Say(status.message());
  Main->UseDataDir(dataDir);
  ReloadData();
}

void MainFrame::Say(const std::string& text) {
  dialogs_.MessageBox(text, windowTitle().toStdString(), MessageButtons::kOk);
}

void MainFrame::ChooseFolder() {
  std::string dir = dataDialogs_.ChooseFolder("データフォルダーを開く", ws_.DataDir);
  if (!dir.empty()) OpenFolder(dir);
}

// A folder that the window cannot show is refused in words and changes nothing.
void MainFrame::OpenFolder(const std::string& dir) {
  // The chosen folder is first mapped by AsDataDir, and both the check and the switch use that
  // result.
  std::string dataDir = AsDataDir(dir);
  if (Status status = CheckDataFolder(dataDir); !status) {
    Say("このフォルダーはデータフォルダーとして開けません。\n" + status.message());
    return;
  }
  SwitchTo(dataDir);
}

void MainFrame::FillRecentMenu() {
  RecentMenu->clear();
  for (const std::string& folder : RecentFolders(FindDriverFolder())) {
    // Each action captures its folder by value, since the returned list is gone once the loop
    // ends.
    RecentMenu->addAction(QString::fromStdString(folder), this, [this, folder] { OpenFolder(folder); });
  }
  if (RecentMenu->isEmpty()) RecentMenu->addAction("（なし）")->setEnabled(false);
}

// The demo market of the per-user folder, written again first when it is not there as it was written.
void MainFrame::ReturnToDemo() {
  std::string folder = UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (!IsDemoMarket(DemoDataDir(folder))) {
    frmWait wait;
    wait.SetMessage(kWritingDemoText);
    wait.Open();
    if (Status status = WriteDemoHome(folder); !status) return Say(status.message());
  }
  SwitchTo(DemoDataDir(folder));
}

void MainFrame::FetchData() {
  FetchRequest preset;
  // Only the stored key's hint goes into the form; the key itself is not read back here.
  preset.keyHint = StoredKeyHint(KeyFilePath());
  preset.plan = plan_;
  preset.dataDir = DefaultMarketFolder();
  std::optional<FetchRequest> request = dataDialogs_.AskFetch(preset);
  if (!request) return;
  // A newly entered key is stored before the folder is checked, so it is kept even when the
  // request then stops for an empty folder.
  if (!request->key.empty()) {
    if (Status status = WriteApiKeyFile(KeyFilePath(), request->key); !status) return Say(status.message());
  } else if (preset.keyHint.empty()) {
    return Say("API キーを入力してください。");
  }
  if (request->dataDir.empty()) return Say("データフォルダーを指定してください。");
  plan_ = request->plan;
  std::string dataDir = AsDataDir(request->dataDir);
  KeepFetchSettings(plan_, dataDir);
  // The command takes the form fetch <dir> --plan <plan>, then the progress option, then any extra
  // options from settings.
  std::vector<std::string> args = {"fetch", dataDir, "--plan", plan_, kProgressOption};
  args.insert(args.end(), settings_.fetchOptions.begin(), settings_.fetchOptions.end());
  RunWork("データを取得・更新", args, dataDir);
}

void MainFrame::ImportCsv() {
  ImportRequest preset;
  preset.dataDir = DefaultMarketFolder();
  std::optional<ImportRequest> request = dataDialogs_.AskImport(preset);
  if (!request) return;
  if (request->quotes.empty()) return Say("株価 CSV のファイルかフォルダーを指定してください。");
  if (request->dataDir.empty()) return Say("データフォルダーを指定してください。");
  std::string dataDir = AsDataDir(request->dataDir);
  std::vector<std::string> args = {"import", dataDir, kProgressOption};
  // Each quote path gets its own --quotes pair, so two folders give --quotes a --quotes b.
  for (const std::string& quotes : request->quotes) args.insert(args.end(), {"--quotes", quotes});
  if (!request->names.empty()) args.insert(args.end(), {"--names", request->names});
  if (!request->index.empty()) args.insert(args.end(), {"--index", request->index});
  if (request->allowPartialDays) args.push_back("--allow-partial-days");
  if (request->includeFunds) args.push_back("--include-funds");
  RunWork("CSVから取り込む", args, dataDir);
}

void MainFrame::RunWork(const QString& title, const std::vector<std::string>& args, const std::string& dataDir) {
  // work_ is a QPointer, so it reads null once an earlier window is gone; the old window is
  // deleted only after control returns to the event loop.
  if (work_) work_->deleteLater();
  work_ = new frmDataWork(title, dialogs_, this);
  // dataDir is captured by value because the handler runs after this call has returned.
  connect(work_, &frmDataWork::Finished, this, [this, dataDir](bool ok) {
    if (ok) return SwitchTo(dataDir);
    // On failure the window stays on its folder and only the status line is refreshed.
    ShowDataStatus();
  });
  work_->Start(settings_.cliPath, args);
}

// Checked only when is-enabled exits 0; an unknown unit, a missing systemctl or a timeout all show
// it unchecked.
void MainFrame::ShowNightlyState() { NightlyAction->setChecked(RunSystemctl({"is-enabled", kTimerUnit}) == 0); }

void MainFrame::SetNightly(bool on) {
  int code = RunSystemctl({on ? "enable" : "disable", "--now", kTimerUnit});
  if (code != 0) {
    // The action already toggled itself when triggered, so it is turned back to match the
    // unchanged state.
    NightlyAction->setChecked(!on);
    return Say(kNoSystemd);
  }
  Say(on ? "平日の 19:30（日本時間）に、前回取得したデータフォルダーを自動で更新します。"
         : "毎晩の自動更新を止めました。");
}

void MainFrame::closeEvent(QCloseEvent* event) {
  // Closing asks for confirmation only while a progress window is still running.
  if (work_ && work_->Running()) {
    if (!dialogs_.MessageBox("データの取得・取り込みが実行中です。中止して終了しますか？", windowTitle().toStdString(),
                             MessageButtons::kOkCancel)) {
      event->ignore();
      return;
    }
    work_->Stop();
  }
  Main->close();
  event->accept();
}

}  // namespace kestrova
