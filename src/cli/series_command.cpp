/*
 * Prints one code's bars as CSV. The output starts with a comment line giving the code, time
 * frame, first bar and last bar, then a header, then one row for each slot from 1 to kSlots. With
 * --indicators, the indicator pass, the 60-bar high scan and the stock oscillators run over the
 * same loaded and adjusted bars, and their values are appended to each row. Headers and cells are
 * paired by position, so both lists must keep the same order. The whole table is built in one
 * string and written at the end.
 */
#include "cli/series_command.h"

#include "cli/cli.h"
#include "cli/session.h"
#include "data/bar_series.h"
#include "data/calendar.h"
#include "data/file_io.h"
#include "data/formats.h"
#include "data/stock_table.h"
#include "indicators/indicator_pass.h"
#include "indicators/oscillators.h"
#include "market/codes.h"
#include "screening/high_scan.h"

namespace kestrova {

namespace {

// Slot plus 12 names, in the order AppendSeriesRow writes its cells.
constexpr const char* kSeriesHeader =
    "Slot,CalendarRaw,CalendarDate,OpenRaw,HighRaw,LowRaw,CloseRaw,Volume,AdjustPct,AdjOpen,AdjHigh,"
    "AdjLow,AdjClose";

// Starts with a comma so it can follow kSeriesHeader directly. Its 29 names match, in order, the
// series list in AppendIndicatorCells.
constexpr const char* kIndicatorHeader =
    ",CostShort,CostMid,CostLong,RawElasticShort,RawElasticMid,RawElasticLong,ElasticShort,ElasticMid,"
    "ElasticLong,MShort,MMid,CrossRawElasticShort,DirElasticShort,DirElasticMid,DirElasticLong,DirMShort,DirMMid,"
    "CrossCostShortMid,BarsSinceDeadCross,CandleDir,DirAdjHigh,DirAdjLow,CrossElasticShortMid,CrossElasticMidLong,"
    "CrossElasticShortLong,BarsSinceHigh60,Rsi,Rci,ComboOsc";

// The two oscillators of the stock criterion and their combination, in working series that start at 0.
struct StockOscillators {
  // Left at this default when --indicators is absent, and then never read.
  Series rsi{}, rci{}, combo{};
};

// What the market phase check computes for its series (indicator pass with state codes, 60-bar
// highs) and what the stock criterion computes for a stock (RSI, RCI and their combination).
StockOscillators ComputeIndicators(Workspace& ws) {
  // IndicatorPass fills ws.indicators and ws.codes, and ScanHighs fills BarsSinceHigh60. Both read
  // ws.bars, so the bars must already be loaded and adjusted.
  IndicatorPass(ws.bars, ws.indicators, ws.codes);
  ScanHighs(ws.bars, ws.BarsSinceHigh60);
  StockOscillators osc;
  CriterionOscillators(ws.bars, osc.rsi, osc.rci);
  // The combination is computed slot by slot from the finished rsi and rci, over the same
  // 1..kSlots range as the printed rows.
  for (int slot = 1; slot <= kSlots; ++slot) osc.combo[slot] = ComboOsc(osc.rsi[slot], osc.rci[slot]);
  return osc;
}

void AppendIndicatorCells(std::string& line, const Workspace& ws, const StockOscillators& osc, int slot) {
  const IndicatorSeries& i = ws.indicators;
  const StateCodes& c = ws.codes;
  for (const Series* series : {&i.CostShort,
                               &i.CostMid,
                               &i.CostLong,
                               &i.RawElasticShort,
                               &i.RawElasticMid,
                               &i.RawElasticLong,
                               &i.ElasticShort,
                               &i.ElasticMid,
                               &i.ElasticLong,
                               &i.MShort,
                               &i.MMid,
                               &c.CrossRawElasticShort,
                               &c.DirElasticShort,
                               &c.DirElasticMid,
                               &c.DirElasticLong,
                               &c.DirMShort,
                               &c.DirMMid,
                               &c.CrossCostShortMid,
                               &c.BarsSinceDeadCross,
                               &c.CandleDir,
                               &c.DirAdjHigh,
                               &c.DirAdjLow,
                               &c.CrossElasticShortMid,
                               &c.CrossElasticMidLong,
                               &c.CrossElasticShortLong,
                               &ws.BarsSinceHigh60,
                               &osc.rsi,
                               &osc.rci,
                               &osc.combo}) {
    line += ',';
    // Every value, including state codes and counts, is written with FormatShortestFloat, and each
    // is preceded by a comma. A row therefore gains 29 cells.
    line += FormatShortestFloat((*series)[slot]);
  }
}

void AppendSeriesRow(std::string& line, const Workspace& ws, int slot) {
  const BarSeries& b = ws.bars;
  // The slot number comes first with no leading comma; every following cell adds its own comma.
  line += std::to_string(slot);
  // CalendarDate and AdjustPct use to_string, Volume uses FormatShortestDouble, and every other
  // cell uses FormatShortestFloat.
  for (const std::string& cell :
       {FormatShortestFloat(ws.calendar.CalendarRaw[slot]), std::to_string(ws.calendar.CalendarDate[slot]),
        FormatShortestFloat(b.OpenRaw[slot]), FormatShortestFloat(b.HighRaw[slot]), FormatShortestFloat(b.LowRaw[slot]),
        FormatShortestFloat(b.CloseRaw[slot]), FormatShortestDouble(b.Volume[slot]), std::to_string(b.AdjustPct[slot]),
        FormatShortestFloat(b.AdjOpen[slot]), FormatShortestFloat(b.AdjHigh[slot]), FormatShortestFloat(b.AdjLow[slot]),
        FormatShortestFloat(b.AdjClose[slot])}) {
    line += ',';
    line += cell;
  }
}

// A code that the directory holds: a price file in some time frame, or a name.
bool IsKnownCode(const std::string& dataDir, int code) {
  // A readable price file in any of the time frames is enough; failing that, a stock name is
  // enough.
  for (int16_t timeFrame : kTimeFrames) {
    if (ReadableFileSize(PriceFilePath(dataDir, timeFrame, code))) return true;
  }
  std::string name;
  // The name is read into a local and discarded; only whether the lookup succeeds matters.
  return LookupStockName(dataDir, static_cast<float>(code), name);
}

}  // namespace

int RunSeriesCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  // Requires exactly one positional word within 1..kMaxCode. No word, extra words, or a value
  // outside the range all give the same message.
  std::optional<long> code =
      args.positional.size() == 1 ? ParseWholeNumber(args.positional[0], 1, kMaxCode) : std::nullopt;
  if (!code) {
    err << "kestrova-cli: series には CODE (1 から 9999 までの整数) を 1 つ指定してください\n";
    return kExitBadArguments;
  }
  std::optional<int16_t> timeFrame = ChooseTimeFrame(args, err);
  if (!timeFrame) return kExitBadArguments;
  Workspace ws;
  std::optional<DirectoryLock> reading;
  if (!OpenWorkspace(args, *timeFrame, ws, err, reading)) return kExitFailure;
  // Checked before anything is loaded, so an unknown code ends with kExitFailure and no table.
  if (!IsKnownCode(ws.DataDir, static_cast<int>(*code))) {
    err << "kestrova-cli series: " << *code << " の価格ファイルも銘柄名もありません: " << ws.DataDir << "\n";
    return kExitFailure;
  }
  // LoadBarSeries gets the code only through ws.bars, so it must be set first.
  ws.bars.CurrentCode = static_cast<float>(*code);
  LoadBarSeries(ws.DataDir, ws.TimeFrame, ws.bars);
  // ComputeIndicators then works on these adjusted bars.
  AdjustBarSeries(ws.bars);
  const bool withIndicators = args.Has("--indicators");
  StockOscillators osc;
  if (withIndicators) osc = ComputeIndicators(ws);

  std::string text = "# code=" + std::to_string(*code) + " timeframe=" + TimeFrameName(ws.TimeFrame) +
                     " first_bar=" + FormatShortestFloat(ws.bars.FirstBar) +
                     " last_bar=" + FormatShortestFloat(ws.bars.LastBar) + "\n" + kSeriesHeader +
                     (withIndicators ? kIndicatorHeader : "") + "\n";
  for (int slot = 1; slot <= kSlots; ++slot) {
    AppendSeriesRow(text, ws, slot);
    if (withIndicators) AppendIndicatorCells(text, ws, osc, slot);
    text += '\n';
  }
  // Written in one piece once every row is built.
  out << text;
  return kExitOk;
}

}  // namespace kestrova
