/*
 * Shared steps that commands use to reach the data directory. OpenDataDir finds the directory,
 * either from --data-dir or from the driver file in the driver folder, first creating a demo
 * market when one is needed, and then takes a read lock. OpenWorkspace adds the calendar of one
 * time frame, and OpenMarket then checks the market files. Each step builds on the one before and
 * reports a failure to err as a single line. The lock lives in the caller's optional, so it is
 * held as long as the caller keeps that optional.
 */
#include "cli/session.h"

#include "data/calendar.h"
#include "demo/demo_home.h"
#include "market/codes.h"
#include "market/data_home.h"
#include "screening/market_phase.h"

namespace kestrova {

namespace {

void LockDataDir(const std::string& dataDir, std::ostream& err, std::optional<DirectoryLock>& reading) {
  // The callback is the only sign to the user that the read is held up by an import.
  LockForReading(dataDir, reading,
                 [&err] { err << "kestrova-cli: 取り込みがデータフォルダを置き換え終わるのを待っています\n"; });
}

bool FindDataDir(const CliArgs& args, Workspace& ws, std::ostream& err) {
  if (std::optional<std::string> dir = args.Value("--data-dir")) {
    ws.DataDir = *dir;
    // Ensures a trailing '/', so "data" becomes "data/" and later paths can be appended directly.
    if (ws.DataDir.empty() || ws.DataDir.back() != '/') ws.DataDir += '/';
    return true;
  }
  std::string folder = FindDriverFolder();
  // The demo market is written before ReadDataDir, so that the driver file it reads exists.
  if (NeedsDemoMarket(folder)) {
    err << "kestrova-cli: driver がないため、デモ市場を作成します: " << folder << "demo-data/\n";
    if (Status status = WriteDemoHome(folder); !status) {
      err << "kestrova-cli: " << status.message() << "\n";
      return false;
    }
  }
  // ReadDataDir sets ws.DataDir from the driver file in the driver folder.
  Status status = ReadDataDir(ws.DataDir, folder + kDriverFileName);
  if (!status) err << "kestrova-cli: " << status.message() << "\n";
  return status.ok();
}

}  // namespace

bool OpenDataDir(const CliArgs& args, Workspace& ws, std::ostream& err, std::optional<DirectoryLock>& reading) {
  if (!FindDataDir(args, ws, err)) return false;
  LockDataDir(ws.DataDir, err, reading);
  return true;
}

// With --data-dir, handed-over paths are used as they stand. Otherwise they are prefixed with the
// driver folder.
std::string HandOverFolder(const CliArgs& args) { return args.Value("--data-dir") ? "" : FindDriverFolder(); }

bool OpenWorkspace(const CliArgs& args, int16_t timeFrame, Workspace& ws, std::ostream& err,
                   std::optional<DirectoryLock>& reading) {
  if (!OpenDataDir(args, ws, err, reading)) return false;
  ws.TimeFrame = timeFrame;
  Status status = LoadCalendar(ws.DataDir, ws.TimeFrame, ws.calendar);
  if (!status) err << "kestrova-cli: " << status.message() << "\n";
  return status.ok();
}

bool OpenMarket(const CliArgs& args, int16_t timeFrame, Workspace& ws, std::ostream& err,
                std::optional<DirectoryLock>& reading) {
  if (!OpenWorkspace(args, timeFrame, ws, err, reading)) return false;
  Status status = CheckMarketFiles(ws.DataDir, ws.TimeFrame);
  if (!status) err << "kestrova-cli: " << status.message() << "\n";
  return status.ok();
}

std::optional<int16_t> ChooseTimeFrame(const CliArgs& args, std::ostream& err) {
  // Defaults to "daily" and is matched against the name of each entry in kTimeFrames.
  std::string name = args.Value("--timeframe").value_or("daily");
  for (int16_t tf : kTimeFrames) {
    if (name == TimeFrameName(tf)) return tf;
  }
  err << "kestrova-cli: --timeframe は daily, weekly, monthly のどれかです: '" << name << "'\n";
  return std::nullopt;
}

const char* TimeFrameName(int16_t timeFrame) {
  switch (timeFrame) {
    case kWeekly:
      return "weekly";
    case kMonthly:
      return "monthly";
    // Any value that is neither weekly nor monthly is named "daily".
    default:
      return "daily";
  }
}

}  // namespace kestrova
