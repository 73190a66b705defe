/*
 * Runs the screen command on the daily time frame. It opens the market under a read lock, computes
 * the breadth ratio, and picks the slot from --slot or --date. It then prints the market phase
 * decision. Unless that decision refuses or --judge-only is given, it runs the search and prints
 * the result list through PrintResultList.
 */
#include "cli/screen_command.h"

#include "cli/cli.h"
#include "cli/results_command.h"
#include "cli/session.h"
#include "data/calendar.h"
#include "indicators/breadth.h"
#include "market/dates.h"
#include "screening/market_phase.h"
#include "screening/screening_run.h"

namespace kestrova {

namespace {

// The slot named by --slot or --date; nullopt after an error line.
std::optional<int> ChooseSlot(const CliArgs& args, const Calendar& calendar, std::ostream& err) {
  std::optional<std::string> slot = args.Value("--slot");
  std::optional<std::string> date = args.Value("--date");
  // Exactly one of the two options is accepted; giving both or neither is refused.
  if (slot.has_value() == date.has_value()) {
    err << "kestrova-cli: screen には --date YYYYMMDD か --slot N のどちらか一方を指定してください\n";
    return std::nullopt;
  }
  if (slot) {
    // --slot is taken as given, within 1..kSlots.
    std::optional<long> value = ParseWholeNumber(*slot, 1, kSlots);
    if (!value) err << "kestrova-cli: --slot は 1 から 300 までのスロットで指定してください: '" << *slot << "'\n";
    return value;
  }
  std::optional<int32_t> yyyymmdd = ParseDate(*date);
  if (!yyyymmdd) {
    err << "kestrova-cli: --date は YYYY-MM-DD か YYYYMMDD の日付で指定してください: '" << *date << "'\n";
    return std::nullopt;
  }
  // Returns -1 when the date is not in the loaded daily calendar.
  int found = FindCalendarSlot(calendar, *yyyymmdd);
  if (found == -1) {
    err << "kestrova-cli: --date " << *date << " は日足カレンダーの日付ではありません\n";
    return std::nullopt;
  }
  return found;
}

}  // namespace

int RunScreenCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  Workspace ws;
  std::optional<DirectoryLock> reading;
  if (!OpenMarket(args, kDaily, ws, err, reading)) return kExitFailure;
  ComputeBreadthRatio(ws.DataDir, ws.TimeFrame, ws.BreadthRatio, ws.bars);
  std::optional<int> slot = ChooseSlot(args, ws.calendar, err);
  if (!slot) return kExitBadArguments;
  // The cursor is placed 20 slots before the chosen one: slot 120 gives a CursorX of 100.
  ws.CursorX = static_cast<float>(*slot - 20);

  PhaseDecision decision = MarketPhaseCheck(ws);
  out << decision.title << "\n" << decision.text << "\n";
  // A refused phase returns kExitRefused after the decision is printed. --judge-only stops at the
  // same point with kExitOk.
  if (decision.phase == MarketPhase::kRefused) return kExitRefused;
  if (args.Has("--judge-only")) return kExitOk;

  ScreeningOutcome outcome = ScreeningRun(ws, {});
  if (!outcome.status) {
    err << "kestrova-cli: " << outcome.status.message() << "\n";
    return kExitFailure;
  }
  out << "\n";
  return PrintResultList(ws, out, err);
}

}  // namespace kestrova
