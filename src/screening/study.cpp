#include "screening/study.h"

#include <algorithm>
#include <cstdio>

#include "data/bar_series.h"
#include "data/calendar.h"
#include "data/formats.h"
#include "data/result_file.h"
#include "data/stock_table.h"
#include "screening/screening_run.h"

namespace kestrova {

namespace {

std::vector<StudyDay> JudgeDays(Workspace& ws, int from, int to) {
  LoadMarketIndicators(ws);
  std::vector<StudyDay> days;
  for (int s = from; s <= to; ++s) {
    MarketPhase phase = IsBottomZone(ws, s) ? MarketPhase::kBottomZone : MarketPhase::kTechnicalRebound;
    int32_t date = ws.calendar.CalendarDate[s];
    days.push_back({s, date, FindCalendarSlot(ws.calendar, date), phase, 0, 0});
  }
  return days;
}

// The pass as the result file and the result list of a search on day.slot hold it.
StudyPass ListPass(const Workspace& ws, StudyDay& day, const std::string& name) {
  const BarSeries& bars = ws.bars;
  StudyPass pass;
  pass.slot = day.slot;
  pass.phase = day.phase;
  pass.entry = {++day.passes, static_cast<int>(bars.CurrentCode), name, bars.AdjClose[day.slot]};
  pass.listedSlot = day.listedSlot;
  if (!pass.HasLater()) return pass;
  pass.later = FindLaterHigh(bars, pass.listedSlot);
  day.successes += pass.later.high > pass.entry.close;
  return pass;
}

void JudgeStockOnEveryDay(const Workspace& ws, std::vector<StudyDay>& days, const std::string& name,
                          std::vector<std::vector<StudyPass>>& passesByDay) {
  for (std::size_t d = 0; d < days.size(); ++d) {
    int s = days[d].slot;
    // The criterion's tests, cheapest rejection first: few days are oversold, most stocks trade enough.
    const BarSeries& bars = ws.bars;
    if (HasHistoryFor(s, bars) && ClosedUpAboveFloor(s, bars) && IsOversold(s, bars) && TradesEnough(s, bars)) {
      passesByDay[d].push_back(ListPass(ws, days[d], name));
    }
  }
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + middle, values.end());
  if (values.size() % 2 == 1) return values[middle];
  double upper = values[middle];
  return (upper + *std::max_element(values.begin(), values.begin() + middle)) / 2;
}

double Percent(int part, int whole) { return whole == 0 ? 0 : 100.0 * part / whole; }

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::vector<std::string> SummaryRow(const char* label, const StudySummary& s) {
  return {label,
          std::to_string(s.days),
          std::to_string(s.passes),
          Fixed(s.successShare, 1),
          Fixed(s.reach5Share, 1),
          Fixed(s.reach10Share, 1),
          Fixed(s.medianGainPct, 2),
          Fixed(s.medianBars, 1)};
}

}  // namespace

Status RunStudy(Workspace& ws, int from, int to, StudyResult& result,
                const std::function<void(int item, float code)>& progress) {
  result = StudyResult{};
  from = std::max(from, kStudyFirstSlot);
  to = std::min(to, kStudyLastSlot);
  StockTableReader table;
  if (Status status = table.Open(ws.DataDir); !status) return status;
  result.days = JudgeDays(ws, from, to);
  std::vector<std::vector<StudyPass>> passesByDay(result.days.size());
  std::string name;
  NameFileCheck nameFiles;
  for (int item = 1; !table.AtEnd(); ++item) {
    ws.bars.CurrentCode = table.NextCode();
    if (progress) progress(item, ws.bars.CurrentCode);
    if (ws.bars.CurrentCode < kFirstStockCode) continue;
    if (Status status = nameFiles.ForCode(ws.DataDir, ws.bars.CurrentCode); !status) return status;
    if (!LookupStockName(ws.DataDir, ws.bars.CurrentCode, name)) continue;
    LoadBarSeries(ws.DataDir, ws.TimeFrame, ws.bars);
    AdjustBarSeries(ws.bars);
    JudgeStockOnEveryDay(ws, result.days, name, passesByDay);
  }
  for (std::vector<StudyPass>& day : passesByDay) {
    std::move(day.begin(), day.end(), std::back_inserter(result.passes));
  }
  return Status::Ok();
}

std::string StudyDayFilePath(const std::string& dataDir) { return dataDir + "KestrovaStudy.csv"; }

Status WriteStudyDayFile(const std::string& dataDir, const StudyResult& result, int slot) {
  auto day = std::find_if(result.days.begin(), result.days.end(), [slot](const StudyDay& d) { return d.slot == slot; });
  if (day == result.days.end()) return Status::Fail("検証していない日です: " + std::to_string(slot));
  std::vector<ResultEntry> entries;
  for (const StudyPass& pass : result.passes) {
    if (pass.slot == slot) entries.push_back(pass.entry);
  }
  return WriteResultFileAt(StudyDayFilePath(dataDir), day->date, entries);
}

ResultRow StudyPassRow(const StudyPass& pass, const Calendar& calendar) {
  ResultRow row = FileColumns(pass.entry);
  if (pass.HasLater()) FillLaterHighColumns(row, pass.later, calendar, pass.listedSlot);
  return row;
}

StudySummary SummarizeStudy(const StudyResult& result, const MarketPhase* phase) {
  StudySummary summary;
  for (const StudyDay& day : result.days) summary.days += !phase || day.phase == *phase;
  int successes = 0, reach5 = 0, reach10 = 0;
  std::vector<double> gains, bars;
  for (const StudyPass& pass : result.passes) {
    if (phase && pass.phase != *phase) continue;
    ++summary.passes;
    if (!pass.HasLater()) continue;
    double close = pass.entry.close;
    double gainPct = (pass.later.high - close) / close * 100;
    successes += pass.later.high > pass.entry.close;
    reach5 += gainPct >= 5;
    reach10 += gainPct >= 10;
    gains.push_back(gainPct);
    bars.push_back(pass.BarsToHigh());
  }
  summary.successShare = Percent(successes, summary.passes);
  summary.reach5Share = Percent(reach5, summary.passes);
  summary.reach10Share = Percent(reach10, summary.passes);
  summary.medianGainPct = Median(gains);
  summary.medianBars = Median(bars);
  return summary;
}

const char* PhaseName(MarketPhase phase) { return phase == MarketPhase::kBottomZone ? "底値圏" : "技術的反発"; }

std::vector<std::vector<std::string>> StudySummaryTable(const StudyResult& result) {
  std::vector<std::vector<std::string>> table = {
      {"局面", "日数", "合格数", "成功率(%)", "+5%到達(%)", "+10%到達(%)", "損益中央値(%)", "日柄中央値"}};
  for (MarketPhase phase : {MarketPhase::kBottomZone, MarketPhase::kTechnicalRebound}) {
    table.push_back(SummaryRow(PhaseName(phase), SummarizeStudy(result, &phase)));
  }
  table.push_back(SummaryRow("全体", SummarizeStudy(result, nullptr)));
  return table;
}

}  // namespace kestrova
