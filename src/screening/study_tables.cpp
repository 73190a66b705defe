/*
 * Turns a study's results into rows of cell texts: summaries per phase and level, per-day
 * baselines, per-pass rows, walk-forward windows and years, sector edges and daily edge estimates.
 * Figures lists a summary's values with their decimals in column order, and StudyFigureHeaders
 * must list the same columns in the same order. StudyFigureTexts formats these values, and
 * StudyEdgeTexts subtracts the baseline from the passes figure by figure. Signed gives every
 * difference its sign. The history tables share HistoryFiguresHeader and HistoryFiguresRow, so
 * their leading columns must change together.
 */
#include "screening/study_tables.h"

#include <cmath>

#include "data/formats.h"
#include "data/study_files.h"
#include "screening/study_summary.h"

namespace kestrova {

namespace {

// A figure of a summary as its table shows it.
struct Figure {
  // The value as computed; `decimals` is how many decimals FormatFixed writes for it.
  double value;
  int decimals;
};

// The figures after the counts, in the columns' order: shares with one decimal, changes with two;
// `withNearHigh` adds those of the near high after the later high's.
std::vector<Figure> Figures(const StudySummary& s, bool withNearHigh = false) {
  // These are the five leading figures, which is why kLaterFiguresFrom is 5. Their order must
  // match the first five headers of StudyFigureHeaders.
  std::vector<Figure> figures = {
      {s.successShare, 1}, {s.reach5Share, 1}, {s.reach10Share, 1}, {s.medianGainPct, 2}, {s.medianBars, 1}};
  if (withNearHigh) {
    // The near-high figures go in at index 5, so with `withNearHigh` the later closes start at 8.
    // StudyBaselineDayRows calls this without the flag, which keeps kLaterFiguresFrom right there.
    figures.insert(figures.end(), {{s.nearReach5Share, 1}, {s.nearReach10Share, 1}, {s.medianNearGainPct, 2}});
  }
  // There are two figures per horizon, the median return and then the share above. Without the
  // near high that makes 5 + 2 × kHorizons + 1 figures, in the order the headers loop over
  // kHorizonBars.
  for (std::size_t h = 0; h < kHorizons; ++h) {
    figures.push_back({s.medianReturnPct[h], 2});
    figures.push_back({s.aboveShare[h], 1});
  }
  figures.push_back({s.medianDropPct, 2});
  return figures;
}

// Where the figures of the later closes and the lowest low begin.
constexpr std::size_t kLaterFiguresFrom = 5;

std::vector<std::string> FigureRow(const char* phase, const char* kind, const StudySummary& s) {
  // Days and count come first, matching the "日数" and "銘柄数" headers of PhaseSummaryTable.
  std::vector<std::string> row = {phase, kind, std::to_string(s.days), std::to_string(s.count)};
  for (std::string& text : StudyFigureTexts(s)) row.push_back(std::move(text));
  return row;
}

std::vector<std::string> EdgeRow(const char* phase, const StudySummary& passes, const StudySummary& base) {
  // Days and count are left empty, so the edge texts line up under the same columns as the pass
  // and baseline rows.
  std::vector<std::string> row = {phase, "差", "", ""};
  for (std::string& text : StudyEdgeTexts(passes, base)) row.push_back(std::move(text));
  return row;
}

std::vector<std::string> HistoryFiguresRow(std::string label, const HistoryFigures& figures) {
  // These seven leading cells match the seven labels of HistoryFiguresHeader. The edge texts carry
  // the near-high figures, which is why the header uses StudyFigureHeaders(true).
  std::vector<std::string> row = {std::move(label),
                                  FormatDateSlashes(figures.firstDate),
                                  FormatDateSlashes(figures.lastDate),
                                  std::to_string(figures.bottomDays),
                                  std::to_string(figures.reboundDays),
                                  std::to_string(figures.passes.count),
                                  std::to_string(figures.baseline.count)};
  for (std::string& text : StudyEdgeTexts(figures.passes, figures.baseline, true)) row.push_back(std::move(text));
  return row;
}

std::vector<std::string> HistoryFiguresHeader(const char* label) {
  std::vector<std::string> header = {label,    "最初の日",  "最後の日", "底値圏日数", "技術的反発日数",
                                     "合格数", "市場全体数"};
  // Each figure's header gets "差", because every history row shows differences, not values.
  for (const std::string& figure : StudyFigureHeaders(true)) header.push_back(figure + "差");
  return header;
}

// A 33-sector code as the listing writes it: four digits ("0050").
std::string SectorCodeText(int sector) {
  std::string digits = std::to_string(sector);
  // Zeros are padded on the left up to four digits. For example, 50 gives "50" and then "0050",
  // and codes of four or more digits stay unchanged.
  return std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

// The mark of a pass or a day whose horizon runs past the data's end.
constexpr const char* kUnsettledMark = "未確定";

// The measure's label in the table of daily edges: "20日後" of a later close, "20日高値" of the near high's
// gain, "20日+5%到達" of the share that reached it.
std::string MeasureName(std::size_t measure) {
  // Measures below kHorizons are later closes. Above that, kNearGainMeasure is the near high's
  // gain, kNearReach5Measure is the +5 % share, and any other measure falls to the +10 % label.
  if (measure < kHorizons) return std::to_string(kHorizonBars[measure]) + "日後";
  std::string near = std::to_string(kNearHighBars) + "日";
  if (measure == kNearGainMeasure) return near + "高値";
  return near + (measure == kNearReach5Measure ? "+5%到達" : "+10%到達");
}

}  // namespace

std::string Signed(double value, int decimals) {
  std::string text = FormatFixed(value, decimals);
  // A text made only of '-', '0' and '.' is a value that rounded to zero. For example, -0.004 with
  // two decimals formats as "-0.00" and is rewritten as "0.00", so no signed zero shows.
  if (text.find_first_not_of("-0.") == std::string::npos) return FormatFixed(0, decimals);
  // Only positive values get "+". Negative ones keep FormatFixed's own minus, so 0.444 gives
  // "+0.44" and -0.5 gives "-0.50".
  return value > 0 ? "+" + text : text;
}

const char* PhaseName(MarketPhase phase) { return phase == MarketPhase::kBottomZone ? "底値圏" : "技術的反発"; }

std::vector<std::string> StudyFigureHeaders(bool withNearHigh) {
  std::vector<std::string> headers = {"成功率(%)", "+5%到達(%)", "+10%到達(%)", "損益中央値(%)", "日柄中央値"};
  if (withNearHigh) {
    std::string near = std::to_string(kNearHighBars) + "日";
    headers.insert(headers.end(), {near + "+5%到達(%)", near + "+10%到達(%)", near + "高値中央値(%)"});
  }
  for (int bars : kHorizonBars) {
    headers.push_back(std::to_string(bars) + "日後騰落中央値(%)");
    headers.push_back(std::to_string(bars) + "日後上昇(%)");
  }
  headers.push_back("高値前下落中央値(%)");
  return headers;
}

std::vector<std::string> StudyFigureTexts(const StudySummary& summary) {
  std::vector<std::string> texts;
  for (Figure figure : Figures(summary)) texts.push_back(FormatFixed(figure.value, figure.decimals));
  return texts;
}

std::vector<std::string> StudyEdgeTexts(const StudySummary& passes, const StudySummary& base, bool withNearHigh) {
  // Both lists come from Figures with the same flag, so they have equal length and order. The pass
  // side's decimals decide the formatting.
  std::vector<Figure> of = Figures(passes, withNearHigh), over = Figures(base, withNearHigh);
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < of.size(); ++i) texts.push_back(Signed(of[i].value - over[i].value, of[i].decimals));
  return texts;
}

std::vector<std::vector<std::string>> StudySummaryTable(const StudyResult& result, int levelIndex) {
  return PhaseSummaryTable(result.levels[static_cast<std::size_t>(levelIndex)].summary, result.baseline);
}

std::vector<std::vector<std::string>> PhaseSummaryTable(const PhaseSummaries& passes, const PhaseSummaries& baseline) {
  std::vector<std::vector<std::string>> table = {{"局面", "対象", "日数", "銘柄数"}};
  // These are the headers without the near high, matching FigureRow, which uses StudyFigureTexts
  // without it.
  for (std::string& header : StudyFigureHeaders()) table[0].push_back(std::move(header));
  const MarketPhase bottom = MarketPhase::kBottomZone, rebound = MarketPhase::kTechnicalRebound;
  // Rows run bottom zone, then rebound, then all days through the null phase. PhaseIndex is given
  // pointers to the locals above.
  for (auto [label, phase] :
       {std::pair{PhaseName(bottom), &bottom}, {PhaseName(rebound), &rebound}, {"全体", nullptr}}) {
    const StudySummary& of = passes[PhaseIndex(phase)];
    const StudySummary& over = baseline[PhaseIndex(phase)];
    table.push_back(FigureRow(label, "合格", of));
    table.push_back(FigureRow(label, "市場全体", over));
    table.push_back(EdgeRow(label, of, over));
  }
  return table;
}

std::vector<std::vector<std::string>> StudyBaselineDayRows(const StudyResult& result) {
  std::vector<std::vector<std::string>> rows = {
      {"Slot", "Date", "Phase", "Judged", "BaselineSuccess", "BaselineMedianGain"}};
  for (int bars : kHorizonBars) {
    rows[0].push_back("BaselineMedianReturn" + std::to_string(bars));
    rows[0].push_back("BaselineAbove" + std::to_string(bars));
  }
  rows[0].push_back("BaselineMedianDrop");
  for (const StudyDay& day : result.days) {
    StudySummary base = SummarizeBaselineDay(day);
    std::vector<std::string>& row = rows.emplace_back(std::vector<std::string>{
        std::to_string(day.slot), FormatDateSlashes(day.date), PhaseName(day.phase), std::to_string(base.count),
        FormatFixed(base.successShare, 1), FormatFixed(base.medianGainPct, 2)});
    std::vector<Figure> figures = Figures(base);
    // The reach shares and the median bars among the first five figures are not written. The
    // success share and median gain were already formatted above.
    for (std::size_t i = kLaterFiguresFrom; i < figures.size(); ++i) {
      row.push_back(FormatFixed(figures[i].value, figures[i].decimals));
    }
  }
  return rows;
}

std::vector<std::vector<std::string>> StudyPassRows(const StudyResult& result) {
  std::vector<std::vector<std::string>> rows = {
      {"Slot", "Date", "Phase", "Code", "Name", "Close", "LaterHigh", "Gain", "HighDate", "Bars"}};
  for (int bars : kHorizonBars) rows[0].push_back("Return" + std::to_string(bars));
  rows[0].push_back("Drop");
  rows[0].push_back("High" + std::to_string(kNearHighBars));
  rows[0].push_back("Unsettled");
  for (const StudyDay& day : result.days) {
    // One settledness applies to every pass of the day. When the day has no later bars, or its
    // later high's bars run past kSlots, all its passes get 未確定.
    bool settled = day.HasLater() && day.listedSlot + kLaterHighBars <= kSlots;
    for (const StudyPass& pass : DayPasses(result, result.SearchLevelIndex(), day.slot)) {
      ResultRow list = StudyPassRow(pass, result.calendar);
      // The result row's first cell, the number, is dropped. Cells 1 to 7 follow, with the name
      // wrapped in double quotes.
      std::vector<std::string>& row = rows.emplace_back(std::vector<std::string>{
          std::to_string(pass.slot), FormatDateSlashes(result.calendar.CalendarDate[pass.slot]), PhaseName(pass.phase),
          list[1], "\"" + list[2] + "\"", list[3], list[4], list[5], list[6], list[7]});
      // One text per horizon comes first, then the lowest low, then the near high, matching the
      // Return, Drop and High headers.
      for (std::string& move : StudyPassMoveTexts(pass)) row.push_back(std::move(move));
      row.push_back(settled ? "" : kUnsettledMark);
    }
  }
  return rows;
}

ResultRow StudyPassRow(const StudyPass& pass, const Calendar& calendar) {
  ResultRow row = FileColumns(pass.entry);
  // The later-high columns are filled only when the pass has bars after its day. Otherwise
  // FileColumns' cells stand as they are.
  if (pass.HasLater()) FillLaterHighColumns(row, pass.later, calendar, pass.listedSlot);
  return row;
}

std::vector<std::string> StudyPassMoveTexts(const StudyPass& pass) {
  std::vector<std::string> texts;
  auto add = [&texts, &pass](float price) {
    // This is the change from the day's close. It is left empty when the pass has no later bars or
    // the change is not finite.
    double pct = ChangePct(price, pass.entry.close);
    texts.push_back(pass.HasLater() && std::isfinite(pct) ? FormatFixed(pct, 2) : "");
  };
  for (float close : pass.moves.closeAfter) add(close);
  add(pass.moves.lowest);
  add(pass.moves.nearHigh);
  return texts;
}

std::vector<std::vector<std::string>> HistoryWindowTable(const HistoryStudy& study) {
  std::vector<std::vector<std::string>> table = {HistoryFiguresHeader("窓")};
  for (std::size_t i = 0; i < study.windows.size(); ++i) {
    // Windows are numbered from 1, and the whole-history row comes after the last one.
    table.push_back(HistoryFiguresRow(std::to_string(i + 1), study.windows[i]));
  }
  table.push_back(HistoryFiguresRow(kWholeHistoryRow, study.whole));
  return table;
}

std::vector<std::vector<std::string>> HistoryYearTable(const HistoryStudy& study) {
  std::vector<std::vector<std::string>> table = {HistoryFiguresHeader("年")};
  for (const HistoryYear& year : study.years)
    table.push_back(HistoryFiguresRow(std::to_string(year.year), year.figures));
  table.push_back(HistoryFiguresRow(kWholeHistoryRow, study.whole));
  return table;
}

std::vector<std::vector<std::string>> HistoryYearLevelsTable(const HistoryStudy& study) {
  std::vector<std::string> header = HistoryFiguresHeader("年");
  // The level column goes first in the header. `add` puts the level's text first in each row, so
  // the rows keep the same width as the header.
  header.insert(header.begin(), kYearLevelColumn);
  std::vector<std::vector<std::string>> table = {header};
  for (std::size_t level = 0; level < study.levels.size(); ++level) {
    std::string oversold = FormatShortestFloat(study.levels[level]);
    auto add = [&table, &oversold](std::vector<std::string> row) {
      row.insert(row.begin(), oversold);
      table.push_back(std::move(row));
    };
    for (const HistoryYear& year : study.years) add(HistoryFiguresRow(std::to_string(year.year), year.levels[level]));
    // The whole history at this level comes from WholeAt, not from `study.whole`, which holds only
    // one level.
    add(HistoryFiguresRow(kWholeHistoryRow, study.WholeAt(static_cast<int>(level))));
  }
  return table;
}

std::vector<std::vector<std::string>> HistorySummaryTable(const HistoryStudy& study, int levelIndex) {
  return PhaseSummaryTable(study.passes[static_cast<std::size_t>(levelIndex)], study.baseline);
}

std::vector<std::vector<std::string>> SectorEdgeTable(const std::vector<SectorEdge>& sectors,
                                                      const ListingHistory& listing) {
  std::vector<std::vector<std::string>> table = {{"業種コード", "業種", "期間", "合格数", "合格日数", "合格平均(%)",
                                                  "市場平均(%)", "市場との差(%)", "95%下限", "95%上限", "業種平均(%)",
                                                  "業種内の差(%)", "業種内95%下限", "業種内95%上限", "日数",
                                                  "未確定日数", "年数", "プラスの年"}};
  for (const SectorEdge& sector : sectors) {
    // kNoSector gets an empty code and the name "業種なし" rather than a listing lookup.
    bool named = sector.sector != kNoSector;
    std::string code = named ? SectorCodeText(sector.sector) : "";
    std::string name = named ? listing.SectorName(sector.sector) : "業種なし";
    // Each sector gives one row per horizon. Its pass count and pass days repeat on every one of
    // its rows.
    for (std::size_t h = 0; h < kHorizons; ++h) {
      const EdgeEstimate& market = sector.market[h];
      const EdgeEstimate& own = sector.ownSector[h];
      table.push_back({code, name, MeasureName(h), std::to_string(sector.passes), std::to_string(sector.passDays),
                       FormatFixed(market.passMean, 2), FormatFixed(market.benchmarkMean, 2), Signed(market.edge, 2),
                       Signed(market.low, 2), Signed(market.high, 2), FormatFixed(own.benchmarkMean, 2),
                       Signed(own.edge, 2), Signed(own.low, 2), Signed(own.high, 2), std::to_string(market.days),
                       std::to_string(market.unsettled), std::to_string(market.years),
                       std::to_string(market.positiveYears)});
    }
  }
  return table;
}

std::string EdgeVerdict(const EdgeEstimate& estimate, int bars, const std::string& against) {
  std::string line = std::to_string(bars) + "日後の" + against + "差 ";
  // With no days, the line says there is none instead of formatting an estimate.
  if (estimate.days == 0) return line + "なし（合格した日がありません）";
  return line + Signed(estimate.edge, 2) + " % (95 %: " + Signed(estimate.low, 2) + "〜" + Signed(estimate.high, 2) +
         "), " + std::to_string(estimate.years) + " 年中 " + std::to_string(estimate.positiveYears) + " 年でプラス";
}

std::array<std::string, 2> EdgeVerdicts(const std::vector<DayMeans>& days, const std::string& indexName) {
  constexpr std::size_t kVerdictHorizon = 1;  // 20 bars
  // The label's bar count is read from kHorizonBars, so it follows whatever horizon index 1 holds.
  int bars = kHorizonBars[kVerdictHorizon];
  return {EdgeVerdict(EstimateEdge(days, kVerdictHorizon), bars),
          EdgeVerdict(EstimateEdge(days, kVerdictHorizon, Benchmark::kIndex), bars, indexName + "に対する")};
}

std::vector<std::vector<std::string>> EdgeTable(const std::vector<DayMeans>& days, const std::string& indexName) {
  std::vector<std::vector<std::string>> table = {{"局面", "期間", "比較", "合格平均(%)", "比較平均(%)",
                                                  "日ごとの差の平均(%)", "95%下限", "95%上限", "日数", "未確定日数",
                                                  "年数", "プラスの年"}};
  const MarketPhase bottom = MarketPhase::kBottomZone, rebound = MarketPhase::kTechnicalRebound;
  // All days come first here, unlike PhaseSummaryTable. The cast gives the null entry the same
  // pair type as the others.
  for (auto [label, phase] : {std::pair{"全体", static_cast<const MarketPhase*>(nullptr)},
                              {PhaseName(bottom), &bottom},
                              {PhaseName(rebound), &rebound}}) {
    // kDayMeasures runs past kHorizons into the near-high measures. The index has only closes, so
    // it is skipped there.
    for (std::size_t h = 0; h < kDayMeasures; ++h) {
      for (auto [against, name] :
           {std::pair{Benchmark::kMarket, std::string("市場全体")}, {Benchmark::kIndex, indexName}}) {
        if (against == Benchmark::kIndex && h >= kHorizons) continue;  // the index has closes only
        EdgeEstimate e = EstimateEdge(days, h, against, phase);
        table.push_back({label, MeasureName(h), name, FormatFixed(e.passMean, 2), FormatFixed(e.benchmarkMean, 2),
                         Signed(e.edge, 2), Signed(e.low, 2), Signed(e.high, 2), std::to_string(e.days),
                         std::to_string(e.unsettled), std::to_string(e.years), std::to_string(e.positiveYears)});
      }
    }
  }
  return table;
}

}  // namespace kestrova
