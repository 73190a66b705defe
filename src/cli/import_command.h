#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <vector>

#include "cli/arguments.h"
#include "importing/import_quotes.h"

namespace kestrova {

// `import DIR --quotes FILE [--quotes FILE ...] [--names FILE] [--index FILE] [--force]`: builds the
// data directory from daily quote files, or rolls it forward with newer ones. Words after DIR are
// further quote files, as a shell glob after --quotes gives them.
int RunImportCommand(const CliArgs& args, std::ostream& out, std::ostream& err);

// The directory as the `driver` line names it: an absolute path, taken before the import, because an
// import of the working directory itself (`import .`) leaves the process in the old folder, now removed.
std::string DriverDirectory(const std::string& dataDir);

// How long an import waits for readers to leave the directory (`--wait-timeout`: whole minutes, or
// seconds with "s" after them, 30s); nothing after saying why the value is wrong.
std::optional<std::chrono::milliseconds> ReadWaitTimeout(const CliArgs& args, std::ostream& err);

// The codes that the names file lists twice (on one date), the first 20 with their lines, then how
// many there are; nothing when there are none.
void PrintRepeatedNames(const std::vector<RepeatedCode>& repeated, std::ostream& out);

// The stocks and days imported, what was left out, where series 1004 came from and the `driver`
// line that names the directory.
void PrintImportSummary(const ImportSummary& summary, const std::string& indexFile, const std::string& driverDir,
                        std::ostream& out);

}  // namespace kestrova
