#include "cli/series_command.h"

#include "cli/cli.h"
#include "cli/session.h"
#include "data/bar_series.h"
#include "data/calendar.h"
#include "data/formats.h"

namespace kestrova {

namespace {

constexpr const char* kSeriesHeader =
    "Slot,CalendarRaw,CalendarDate,OpenRaw,HighRaw,LowRaw,CloseRaw,Volume,AdjustPct,AdjOpen,AdjHigh,"
    "AdjLow,AdjClose";

void AppendSeriesRow(std::string& line, const Workspace& ws, int slot) {
  const BarSeries& b = ws.bars;
  line += std::to_string(slot);
  for (const std::string& cell :
       {FormatShortestFloat(ws.calendar.CalendarRaw[slot]), std::to_string(ws.calendar.CalendarDate[slot]),
        FormatShortestFloat(b.OpenRaw[slot]), FormatShortestFloat(b.HighRaw[slot]),
        FormatShortestFloat(b.LowRaw[slot]), FormatShortestFloat(b.CloseRaw[slot]),
        FormatShortestDouble(b.Volume[slot]), std::to_string(b.AdjustPct[slot]),
        FormatShortestFloat(b.AdjOpen[slot]), FormatShortestFloat(b.AdjHigh[slot]),
        FormatShortestFloat(b.AdjLow[slot]), FormatShortestFloat(b.AdjClose[slot])}) {
    line += ',';
    line += cell;
  }
}

}  // namespace

int RunSeriesCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  std::optional<long> code =
      args.positional.size() == 1 ? ParseWholeNumber(args.positional[0], 1, 9999) : std::nullopt;
  if (!code) {
    err << "kestrova-cli: series needs one CODE, a whole number from 1 to 9999\n";
    return kExitBadArguments;
  }
  std::optional<int16_t> timeFrame = ChooseTimeFrame(args, err);
  if (!timeFrame) return kExitBadArguments;
  Workspace ws;
  if (!OpenDataDir(args, ws, err)) return kExitFailure;
  ws.TimeFrame = *timeFrame;
  if (Status status = LoadCalendar(ws.DataDir, ws.TimeFrame, ws.calendar); !status) {
    err << "kestrova-cli: " << status.message() << "\n";
    return kExitFailure;
  }
  ws.bars.CurrentCode = static_cast<float>(*code);
  LoadBarSeries(ws.DataDir, ws.TimeFrame, ws.bars);
  AdjustBarSeries(ws.bars);

  std::string text = "# code=" + std::to_string(*code) + " timeframe=" + TimeFrameName(ws.TimeFrame) +
                     " first_bar=" + FormatShortestFloat(ws.bars.FirstBar) +
                     " last_bar=" + FormatShortestFloat(ws.bars.LastBar) + "\n" + kSeriesHeader + "\n";
  for (int slot = 1; slot <= kSlots; ++slot) {
    AppendSeriesRow(text, ws, slot);
    text += '\n';
  }
  out << text;
  return kExitOk;
}

}  // namespace kestrova
