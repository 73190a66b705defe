#pragma once
// What every kestrova-cli subcommand does first: find the data directory and the time frame.

#include <optional>
#include <ostream>
#include <string>

#include "cli/arguments.h"
#include "data/directory_lock.h"
#include "data/workspace.h"

namespace kestrova {

// The data directory from --data-dir (a trailing '/' added when missing), else from the `driver`
// file in the current directory, else from the one in the per-user folder, where a demo market and
// its `driver` are written first when it holds none. Then takes the directory's read lock into
// `reading`, which the command keeps while it reads, so that an import replaces the directory only
// before or after. On failure writes one line to `err` and returns false.
bool OpenDataDir(const CliArgs& args, Workspace& ws, std::ostream& err, std::optional<DirectoryLock>& reading);
// Where the fund hand-over files go, as a path prefix: beside the `driver` that names the data
// directory, or in the working directory when --data-dir names it.
std::string HandOverFolder(const CliArgs& args);
// Opens the data directory and loads the calendar of `timeFrame`, as every window does before it reads
// prices. On failure writes one line to `err` and returns false.
bool OpenWorkspace(const CliArgs& args, int16_t timeFrame, Workspace& ws, std::ostream& err,
                   std::optional<DirectoryLock>& reading);
// OpenWorkspace, then the check that the desktop program makes at start-up: the market series' price
// files of `timeFrame` are there. On failure writes one line naming the file and returns false.
bool OpenMarket(const CliArgs& args, int16_t timeFrame, Workspace& ws, std::ostream& err,
                std::optional<DirectoryLock>& reading);
// The time frame from --timeframe (daily when absent); nullopt after an error line for a bad value.
std::optional<int16_t> ChooseTimeFrame(const CliArgs& args, std::ostream& err);
const char* TimeFrameName(int16_t timeFrame);

}  // namespace kestrova
