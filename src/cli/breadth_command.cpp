/*
 * Opens the market chosen by the arguments, computes the breadth ratio, and prints one CSV row per
 * slot from 1 to kSlots after a comment line giving the last bar. Each row's last column marks
 * whether the computation returned that slot as written.
 */
#include "cli/breadth_command.h"

#include <array>

#include "cli/cli.h"
#include "cli/session.h"
#include "data/calendar.h"
#include "data/formats.h"
#include "indicators/breadth.h"

namespace kestrova {

int RunBreadthCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  if (!args.positional.empty()) {
    err << "kestrova-cli: breadth は CODE を取りません (オプションだけです)\n";
    return kExitBadArguments;
  }
  std::optional<int16_t> timeFrame = ChooseTimeFrame(args, err);
  if (!timeFrame) return kExitBadArguments;
  Workspace ws;
  std::optional<DirectoryLock> reading;
  if (!OpenMarket(args, *timeFrame, ws, err, reading)) return kExitFailure;
  // The array is indexed by slot, so it holds kSlots + 1 entries and index 0 is never used.
  std::array<bool, kSlots + 1> written{};
  for (int slot : ComputeBreadthRatio(ws.DataDir, ws.TimeFrame, ws.BreadthRatio, ws.bars)) written[slot] = true;

  // The whole table is built in one string and written once at the end.
  std::string text =
      "# last_bar=" + FormatShortestFloat(ws.bars.LastBar) + "\nSlot,CalendarDate,BreadthRatio,Written\n";
  for (int slot = 1; slot <= kSlots; ++slot) {
    text += std::to_string(slot) + ',' + std::to_string(ws.calendar.CalendarDate[slot]) + ',' +
            FormatShortestFloat(ws.BreadthRatio[slot]) + ',' + (written[slot] ? '1' : '0') + '\n';
  }
  out << text;
  return kExitOk;
}

}  // namespace kestrova
