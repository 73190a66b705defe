/*
 * Runs demo-data: checks the single DIR argument and the numeric options, generates the simulated
 * market into DIR, and prints a one-line summary read back from the calendars just written.
 */
#include "cli/demo_command.h"

#include <limits>

#include "cli/cli.h"
#include "data/calendar.h"
#include "data/formats.h"
#include "demo/demo_market.h"
#include "market/dates.h"

namespace kestrova {

namespace {

// Reads one whole-number option into `target`; false after an error line naming the option.
bool ReadNumberOption(const CliArgs& args, const std::string& name, long low, long high, std::ostream& err,
                      long& target) {
  std::optional<std::string> text = args.Value(name);
  // An absent option leaves target at its default and counts as success.
  if (!text) return true;
  std::optional<long> value = ParseWholeNumber(*text, low, high);
  if (!value) {
    err << "kestrova-cli: " << name << " は " << low << " から " << high << " までの整数で指定してください: '" << *text
        << "'\n";
    return false;
  }
  target = *value;
  return true;
}

std::optional<DemoOptions> ReadDemoOptions(const CliArgs& args, std::ostream& err) {
  // The defaults come from DemoOptions. lastDate starts at 0; it stays 0 when --last-date is
  // absent, which skips the date check below.
  long stocks = DemoOptions{}.stocks, seed = static_cast<long>(DemoOptions{}.seed), lastDate = 0;
  if (!ReadNumberOption(args, "--stocks", 1, kMaxDemoStocks, err, stocks) ||
      !ReadNumberOption(args, "--seed", 0, std::numeric_limits<long>::max(), err, seed) ||
      !ReadNumberOption(args, "--last-date", kEarliestDemoLastDate, kLatestDemoLastDate, err, lastDate)) {
    return std::nullopt;
  }
  // The range check alone lets through numbers that are not real dates, so the date itself is
  // checked here.
  if (lastDate != 0 && !IsValidDate(static_cast<int32_t>(lastDate))) {
    err << "kestrova-cli: --last-date " << lastDate << " は暦にない日付です\n";
    return std::nullopt;
  }
  return DemoOptions{static_cast<int>(stocks), static_cast<uint64_t>(seed), static_cast<int32_t>(lastDate)};
}

// "3900 stocks, daily/weekly/monthly bars, 2000/07/31 to 2025/06/13 (daily from 2024/03/15) in DIR/"
std::string Summary(const std::string& dir, int stocks) {
  // The load statuses are not checked. Slot 1 of the monthly calendar gives the earliest date,
  // slot kSlots of the daily calendar the latest, and daily slot 1 the first daily bar.
  Calendar daily, monthly;
  LoadCalendar(dir, kDaily, daily);
  LoadCalendar(dir, kMonthly, monthly);
  return std::to_string(stocks) + " stocks, daily/weekly/monthly bars, " + FormatDateSlashes(monthly.CalendarDate[1]) +
         " to " + FormatDateSlashes(daily.CalendarDate[kSlots]) + " (daily from " +
         FormatDateSlashes(daily.CalendarDate[1]) + ") in " + dir;
}

}  // namespace

int RunDemoCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  if (args.positional.size() != 1 || args.positional[0].empty()) {
    err << "kestrova-cli: demo-data には市場を書き込む DIR を 1 つ指定してください\n";
    return kExitBadArguments;
  }
  std::optional<DemoOptions> options = ReadDemoOptions(args, err);
  if (!options) return kExitBadArguments;
  std::string dir = args.positional[0];
  // An empty DIR was refused above, so back() is defined here. The slash lets file names be joined
  // straight onto dir.
  if (dir.back() != '/') dir += '/';
  if (Status status = GenerateDemoMarket(dir, *options); !status) {
    err << "kestrova-cli: " << status.message() << "\n";
    return kExitFailure;
  }
  out << Summary(dir, options->stocks) << "\n";
  return kExitOk;
}

}  // namespace kestrova
