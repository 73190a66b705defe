// The data menu end to end: the forms answered through the scripted dialogs, the work done by the
// built kestrova-cli as a child process against a data service on 127.0.0.1 that the test runs,
// and the tests waiting on the windows' own signals.

#include "ui/main_frame.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "data/bar_series.h"
#include "data/calendar.h"
#include "data/file_io.h"
#include "data/formats.h"
#include "demo/demo_home.h"
#include "fetcher/fetch_command.h"
#include "fetching/quote_cache.h"
#include "fetching/served_market.h"
#include "importing/quote_fixture.h"
#include "market/data_home.h"
#include "scripted_data_dialogs.h"
#include "scripted_dialogs.h"
#include "support/temp_dir.h"
#include "ui/data_folders.h"
#include "ui/frm_data_work.h"
#include "ui/frm_kestrova.h"
#include "ui/platform/progress_label.h"
#include "ui_market.h"

namespace kestrova {
namespace {

using testing::HttpAnswer;
using testing::HttpRequest;
using testing::ScopedEnv;

constexpr const char* kKey = "kq-0123456789abcdefWXYZ";
constexpr int kStocks = 12;
constexpr int kDays = 130;
constexpr int kWorkTimeoutMs = 120000;  // a guard against a hang; the tests wait for signals

class MainFrameTest : public ::testing::Test {
 protected:
  MainFrameTest()
      : market(testing::SampleServedMarket(kStocks, 20250106, kDays)), server([this](const HttpRequest& r) {
          if (r.query.count("date") && r.query.at("date") == std::to_string(gateDay)) HoldAtGate();
          return market.Answer(r);
        }) {}

  void SetUp() override {
    testing::WriteUiMarket(dir.path());
    frame = std::make_unique<MainFrame>(
        ws, dialogs, dataDialogs,
        DataWorkSettings{KESTROVA_CLI_PATH,
                         {"--cache", Cache(), "--api-base", server.base() + testing::kServedBase, "--no-pacing"}});
    ASSERT_TRUE(frame->Load());
    frame->show();
  }

  void TearDown() override { OpenGate(); }

  std::string Cache() const { return dir.path() + "cache/"; }
  std::string Driver() const { return ReadWholeFile(dir.path() + kDriverFileName).value_or(""); }
  std::string Status() const { return frame->StatusLabel->text().toStdString(); }

  // Waits for the work window's end; true when the work succeeded.
  bool WaitForWork() {
    EXPECT_NE(frame->Work(), nullptr);
    if (!frame->Work()) return false;
    QSignalSpy finished(frame->Work(), &frmDataWork::Finished);
    if (!finished.wait(kWorkTimeoutMs)) return false;
    return finished.at(0).at(0).toBool();
  }
  std::string Summary() const { return frame->Work()->SummaryLabel->text().toStdString(); }

  void HoldAtGate() {
    std::unique_lock lock(gateMutex);
    gateOpened.wait(lock, [this] { return gateOpen; });
  }
  void OpenGate() {
    {
      std::lock_guard lock(gateMutex);
      gateOpen = true;
    }
    gateOpened.notify_all();
  }

  testing::TempDir dir;
  testing::ScopedCurrentDir cwd{dir.path()};
  ScopedEnv home{"HOME", (dir.path() + "home").c_str()};
  ScopedEnv data{"XDG_DATA_HOME", (dir.path() + "share").c_str()};
  ScopedEnv config{"XDG_CONFIG_HOME", (dir.path() + "config").c_str()};
  ScopedEnv noKey{"JQUANTS_API_KEY", nullptr};
  testing::ServedMarket market;
  std::mutex gateMutex;
  std::condition_variable gateOpened;
  bool gateOpen = false;
  int32_t gateDay = 0;  // the day whose bars the service holds back until the gate opens
  testing::HttpTestServer server;
  Workspace ws;
  testing::ScriptedDialogs dialogs;
  testing::ScriptedDataDialogs dataDialogs;
  std::unique_ptr<MainFrame> frame;
};

TEST_F(MainFrameTest, TheMenuBarAndTheStatusLineFrameTheMainWindowsClientArea) {
  EXPECT_EQ(frame->menuBar()->actions().at(0)->text(), "データ(&D)");
  EXPECT_EQ(frame->menuBar()->actions().at(1)->text(), "ヘルプ(&H)");
  EXPECT_EQ(frame->Main->geometry().top(), frame->menuBar()->geometry().bottom() + 1);
  EXPECT_EQ(frame->Main->Command1[0]->pos(), frame->Main->Command1[0]->geometry().topLeft());
  EXPECT_EQ(frame->windowTitle(), frame->Main->windowTitle());
  EXPECT_EQ(Status(), "取り込み　最終日 " + FormatDateSlashes(ws.calendar.CalendarDate[kSlots]));
}

// The key is entered once and kept for its owner only; the fetch shows its steps, builds the folder,
// and the window shows the new data with the service as its kind.
TEST_F(MainFrameTest, AFetchFromTheServiceBuildsTheFolderAndTheWindowShowsIt) {
  std::string folder = dir.path() + "market/";
  dataDialogs.fetchAnswers.push_back({kKey, "", "premium", folder});
  frame->FetchAction->trigger();
  ASSERT_NE(frame->Work(), nullptr);
  QSignalSpy stepped(frame->Work(), &frmDataWork::Stepped);
  ASSERT_TRUE(WaitForWork()) << Summary();
  EXPECT_GE(stepped.count(), 1);
  EXPECT_NE(Summary().find("取得 " + std::to_string(kDays) + " 日"), std::string::npos) << Summary();
  EXPECT_EQ(frame->Work()->StopButton->text(), "閉じる");

  EXPECT_EQ(dataDialogs.fetchPresets.at(0).dataDir, dir.path() + "share/kestrova/market/");
  std::string keyFile = dir.path() + "config/kestrova/jquants-api-key";
  EXPECT_EQ(ReadWholeFile(keyFile), std::string(kKey) + "\n");
  struct stat info {};
  ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  EXPECT_EQ(ws.DataDir, folder);
  EXPECT_EQ(Driver(), "\"" + folder + "\"\r\n");
  int32_t lastDay = market.Dates().back();
  EXPECT_EQ(Status().rfind("データサービス　最終日 " + FormatDateSlashes(lastDay) + "　更新 ", 0), 0u) << Status();
  EXPECT_NE(Status().find(" 成功"), std::string::npos);
  EXPECT_NE(ReadWholeFile(dir.path() + "config/kestrova/fetch.conf").value_or("").find("KESTROVA_PLAN=premium"),
            std::string::npos);

  frame->FetchAction->trigger();  // the next time the key shows only as its last characters
  EXPECT_EQ(dataDialogs.fetchPresets.at(1).keyHint, "…WXYZ");
  EXPECT_EQ(dataDialogs.fetchPresets.at(1).plan, "premium");
}

// 中止 ends the fetch at once: the folder stays as the last update left it, the days fetched so far
// stay in the cache for the next run, and the window keeps showing what it showed.
TEST_F(MainFrameTest, StoppingAFetchKeepsTheFolderAndTheCachedDays) {
  std::string folder = dir.path() + "market/";
  std::vector<testing::QuoteRow> all = market.rows;
  market.rows.resize(all.size() - 5 * kStocks);
  {
    ScopedEnv key{"JQUANTS_API_KEY", kKey};
    testing::CliRun first = testing::RunCommand({"fetch", folder, "--plan", "premium", "--cache", Cache(), "--api-base",
                                                 server.base() + testing::kServedBase, "--no-pacing"},
                                                RunFetchCommand);
    ASSERT_EQ(first.code, 0) << first.err;
  }
  market.rows = all;
  std::vector<int32_t> dates = market.Dates();
  gateDay = dates[dates.size() - 3];
  std::map<std::string, std::string> before = testing::Snapshot(folder);
  std::string shown = Status();

  dataDialogs.fetchAnswers.push_back({kKey, "", "premium", folder});
  frame->FetchAction->trigger();
  ASSERT_NE(frame->Work(), nullptr);
  QSignalSpy stepped(frame->Work(), &frmDataWork::Stepped);
  QSignalSpy finished(frame->Work(), &frmDataWork::Finished);
  while (frame->Work()->StepLabel->text().indexOf("完了 2 日") < 0) ASSERT_TRUE(stepped.wait(kWorkTimeoutMs));
  QTest::mouseClick(frame->Work()->StopButton, Qt::LeftButton);
  ASSERT_TRUE(finished.wait(kWorkTimeoutMs));
  OpenGate();
  EXPECT_FALSE(finished.at(0).at(0).toBool());
  EXPECT_EQ(frame->Work()->StepLabel->text(), "中止しました");
  EXPECT_NE(Summary().find("データフォルダは元のままです"), std::string::npos);

  EXPECT_EQ(testing::Snapshot(folder), before);
  EXPECT_TRUE(std::filesystem::exists(DayQuoteFile(Cache(), dates[dates.size() - 5])));
  EXPECT_TRUE(std::filesystem::exists(DayQuoteFile(Cache(), dates[dates.size() - 4])));
  EXPECT_FALSE(std::filesystem::exists(DayQuoteFile(Cache(), gateDay)));
  EXPECT_EQ(ws.DataDir, dir.path());
  EXPECT_EQ(Status(), shown);
}

// Closing the progress window while the work runs asks first; Cancel lets the work go on.
TEST_F(MainFrameTest, ClosingTheProgressWindowDuringAFetchAsksWhetherToStop) {
  gateDay = market.Dates()[3];
  dataDialogs.fetchAnswers.push_back({kKey, "", "premium", dir.path() + "market/"});
  frame->FetchAction->trigger();
  ASSERT_NE(frame->Work(), nullptr);
  QSignalSpy finished(frame->Work(), &frmDataWork::Finished);
  dialogs.messageAnswers = {false, true};
  frame->Work()->close();
  EXPECT_TRUE(frame->Work()->Running());
  frame->Work()->close();
  ASSERT_TRUE(finished.wait(kWorkTimeoutMs));
  OpenGate();
  ASSERT_EQ(dialogs.calls.size(), 2u);
  EXPECT_EQ(dialogs.calls[0].text, "実行中の処理を中止しますか？");
  EXPECT_EQ(dialogs.calls[0].buttons, MessageButtons::kOkCancel);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "market"));
}

// A refused quote file stops the import with the file and line in words; nothing on screen changes.
TEST_F(MainFrameTest, AnImportOfARefusedFileNamesTheFileAndLine) {
  std::string quotes = dir.path() + "quotes.csv";
  std::vector<testing::QuoteRow> rows = testing::SampleMarket({1301, 7203}, testing::Weekdays(20240104, 5));
  testing::WriteText(quotes, testing::QuotesCsv(rows, testing::QuoteForm::kVersion1) + "20240111,1301,abc\n");
  std::string driver = Driver();
  dataDialogs.importAnswers.push_back({{quotes}, "", "", dir.path() + "market", false, false});
  frame->ImportAction->trigger();
  EXPECT_FALSE(WaitForWork());
  EXPECT_EQ(Summary().rfind(quotes + " 12 行目: ", 0), 0u) << Summary();
  EXPECT_EQ(Driver(), driver);
  EXPECT_EQ(ws.DataDir, dir.path());
}

// A folder the window cannot show is refused in words and changes nothing; a sound one is opened,
// named in `driver` and listed among the recent folders.
TEST_F(MainFrameTest, ADamagedFolderIsRefusedAndASoundOneOpens) {
  std::string other = dir.path() + "other/";
  std::filesystem::create_directories(other);
  testing::WriteUiMarket(other);
  std::filesystem::copy(other, dir.path() + "damaged/", std::filesystem::copy_options::recursive);
  std::filesystem::remove(PriceFilePath(dir.path() + "damaged/", kDaily, 1014));
  std::string driver = Driver();

  dataDialogs.folderAnswers = {dir.path() + "damaged", other};
  frame->OpenFolderAction->trigger();
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].text.rfind("このフォルダーはデータフォルダーとして開けません。\n", 0), 0u);
  EXPECT_NE(dialogs.calls[0].text.find(PriceFilePath(dir.path() + "damaged/", kDaily, 1014)), std::string::npos)
      << dialogs.calls[0].text;
  EXPECT_EQ(Driver(), driver);
  EXPECT_EQ(ws.DataDir, dir.path());

  frame->OpenFolderAction->trigger();
  EXPECT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(ws.DataDir, other);
  EXPECT_EQ(Driver(), "\"" + other + "\"\r\n");
  EXPECT_EQ(RecentFolders(""), std::vector<std::string>{other});
}

TEST_F(MainFrameTest, TheDataDirGivenOnTheCommandLineIsOpenedInsteadOfTheOneDriverNames) {
  std::string other = dir.path() + "other/";
  std::filesystem::create_directories(other);
  testing::WriteUiMarket(other);
  std::string driver = Driver();
  frame->Main->UseDataDir(other);
  ASSERT_TRUE(frame->Load());
  EXPECT_EQ(ws.DataDir, other);
  EXPECT_EQ(Driver(), driver);
}

TEST_F(MainFrameTest, BackToTheDemoMarketNamesItInDriverAndTellsItsKind) {
  std::string folder = dir.path() + "share/kestrova/";
  DemoOptions small;
  small.stocks = 30;
  ASSERT_TRUE(WriteDemoHome(folder, small));
  // Chosen as a user chooses it: a click on データ in the menu bar, then on the item in its menu.
  QMenuBar* bar = frame->menuBar();
  QMenu* data = bar->actions().at(0)->menu();
  ASSERT_NE(data, nullptr);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().at(0)).center());
  ASSERT_TRUE(QTest::qWaitFor([data] { return data->isVisible(); }));
  QTest::mouseClick(data, Qt::LeftButton, {}, data->actionGeometry(frame->DemoAction).center());
  ASSERT_TRUE(QTest::qWaitFor([data] { return !data->isVisible(); }));
  EXPECT_EQ(ws.DataDir, DemoDataDir(folder));
  EXPECT_EQ(Driver(), "\"" + DemoDataDir(folder) + "\"\r\n");
  EXPECT_EQ(Status().rfind("デモ　最終日 ", 0), 0u) << Status();
}

// The item turns the user's timer on and off through systemctl (here a stand-in that notes its
// arguments); where systemd is not there (no systemctl at all) it says so and stays off.
TEST_F(MainFrameTest, TheNightlyUpdateSwitchesTheUsersTimerOrSaysWhySystemdCannot) {
  std::string bin = dir.path() + "bin/";
  std::filesystem::create_directories(bin);
  testing::WriteText(bin + "systemctl", "#!/bin/sh\necho \"$@\" >> " + dir.path() + "systemctl.log\n");
  std::filesystem::permissions(bin + "systemctl", std::filesystem::perms::owner_all);
  {
    ScopedEnv path{"PATH", bin.c_str()};
    frame->NightlyAction->trigger();
    EXPECT_TRUE(frame->NightlyAction->isChecked());
    frame->NightlyAction->trigger();
    EXPECT_FALSE(frame->NightlyAction->isChecked());
  }
  EXPECT_EQ(ReadWholeFile(dir.path() + "systemctl.log"),
            "--user enable --now kestrova-fetch.timer\n--user disable --now kestrova-fetch.timer\n");
  ASSERT_EQ(dialogs.calls.size(), 2u);
  EXPECT_EQ(dialogs.calls[0].text.rfind("平日の 19:30（日本時間）に", 0), 0u) << dialogs.calls[0].text;

  ScopedEnv nowhere{"PATH", (dir.path() + "nothing").c_str()};
  frame->NightlyAction->trigger();
  EXPECT_FALSE(frame->NightlyAction->isChecked());
  ASSERT_EQ(dialogs.calls.size(), 3u);
  EXPECT_EQ(dialogs.calls[2].text.rfind("この環境では systemd のユーザーサービスが動いていないため", 0), 0u);
}

// An import elsewhere (the nightly timer, a terminal) replaces the folder on screen: the status line
// offers 再読み込み and nothing reloads by itself; a failed update shows in red.
TEST_F(MainFrameTest, ANewFolderIsOfferedForReloadAndAFailedUpdateShowsInRed) {
  std::string folder = dir.path() + "market/";
  std::vector<int32_t> days = testing::Weekdays(20240104, 6);
  std::vector<testing::QuoteRow> rows = testing::SampleMarket({1301, 7203}, days);
  testing::WriteText(dir.path() + "a.csv",
                     testing::QuotesCsv(testing::RowsBetween(rows, days[0], days[4]), testing::QuoteForm::kVersion2));
  ASSERT_EQ(testing::Import(folder, {dir.path() + "a.csv"}).code, 0);
  dataDialogs.folderAnswers = {folder};
  frame->OpenFolderAction->trigger();
  ASSERT_EQ(ws.DataDir, folder);
  frame->CheckForNewData();
  EXPECT_TRUE(frame->ReloadButton->isHidden());

  testing::WriteText(dir.path() + "b.csv",
                     testing::QuotesCsv(testing::RowsBetween(rows, days[5], days[5]), testing::QuoteForm::kVersion2));
  ASSERT_EQ(testing::Import(folder, {dir.path() + "b.csv"}).code, 0);
  frame->CheckForNewData();
  EXPECT_FALSE(frame->ReloadButton->isHidden());
  EXPECT_FALSE(frame->NewDataLabel->isHidden());
  EXPECT_EQ(frame->NewDataLabel->text(), "新しいデータがあります");
  EXPECT_EQ(ws.calendar.CalendarDate[kSlots], days[4]);
  EXPECT_EQ(Status().rfind("取り込み　最終日 " + FormatDateSlashes(days[4]) + "　", 0), 0u) << Status();
  QTest::mouseClick(frame->ReloadButton, Qt::LeftButton);
  EXPECT_TRUE(frame->ReloadButton->isHidden());
  EXPECT_EQ(ws.calendar.CalendarDate[kSlots], days[5]);
  EXPECT_EQ(Status().rfind("取り込み　最終日 " + FormatDateSlashes(days[5]) + "　更新 ", 0), 0u) << Status();

  testing::WriteText(dir.path() + "c.csv", "Date,Code\n");
  EXPECT_NE(testing::Import(folder, {dir.path() + "c.csv"}).code, 0);
  frame->CheckForNewData();
  EXPECT_TRUE(frame->ReloadButton->isHidden());
  EXPECT_NE(Status().find(" 失敗: " + dir.path() + "c.csv"), std::string::npos) << Status();
  EXPECT_EQ(frame->StatusLabel->palette().color(QPalette::WindowText), QColor(192, 0, 0));
}

}  // namespace
}  // namespace kestrova
