#include "screening/study.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

#include "data/bar_series.h"
#include "data/calendar.h"
#include "data/formats.h"
#include "data/result_file.h"
#include "data/stock_table.h"
#include "indicators/breadth.h"

namespace kestrova {

namespace {

std::vector<StudyDay> JudgeDays(Workspace& ws, int from, int to) {
  LoadMarketIndicators(ws);
  std::vector<StudyDay> days;
  for (int s = from; s <= to; ++s) {
    MarketPhase phase = IsBottomZone(ws, s) ? MarketPhase::kBottomZone : MarketPhase::kTechnicalRebound;
    int32_t date = ws.calendar.CalendarDate[s];
    days.push_back({s, date, FindCalendarSlot(ws.calendar, date), phase, {}});
  }
  return days;
}

// The levels to study: the user's and the search's own, ascending, each once.
std::vector<StudyLevel> MakeLevels(const std::vector<float>& oversold, std::size_t dayCount) {
  std::vector<float> sorted = oversold;
  sorted.push_back(kOversoldLevel);
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::vector<StudyLevel> levels;
  for (float level : sorted) levels.push_back({level, std::vector<StudyDayCount>(dayCount)});
  return levels;
}

// The pass as the result file and the result list of a search on day.slot at the highest level hold
// it, counted at every level it holds at.
void AddPass(std::vector<StudyLevel>& levels, std::vector<StudyPass>& dayPasses, std::size_t d,
             const StudyDay& day, const std::string& name, float code, const LaterCourse& course, float osc) {
  StudyPass& pass = dayPasses.emplace_back();
  pass.slot = day.slot;
  pass.phase = day.phase;
  pass.entry = {static_cast<int>(dayPasses.size()), static_cast<int>(code), name, course.close};
  pass.listedSlot = day.listedSlot;
  pass.oscillator = osc;
  if (pass.HasLater()) pass.later = course.later;
  bool success = pass.HasLater() && pass.later.high > pass.entry.close;
  for (StudyLevel& level : levels) {
    if (!(osc <= level.oversold)) continue;
    ++level.counts[d].passes;
    level.counts[d].successes += success;
  }
}

// Judges the loaded stock on every day: each day whose search would judge it gains its course, and
// the day's passes gain the stock when it passes at the highest level. The criterion's tests run
// cheapest rejection first: few days are oversold, most stocks trade enough.
void JudgeStockOnEveryDay(const BarSeries& bars, const std::string& name, std::vector<StudyDay>& days,
                          int firstListed, std::vector<StudyLevel>& levels,
                          std::vector<std::vector<StudyPass>>& passesByDay) {
  std::array<LaterHigh, kSlots> later = LaterHighsAfterEverySlot(bars, firstListed);
  float ceiling = levels.back().oversold;
  for (std::size_t d = 0; d < days.size(); ++d) {
    StudyDay& day = days[d];
    int s = day.slot;
    if (!HasHistoryFor(s, bars)) continue;
    LaterCourse course{bars.AdjClose[s], day.HasLater() ? later[day.listedSlot] : LaterHigh{}};
    day.judged.push_back(course);
    if (!ClosedUpAboveFloor(s, bars)) continue;
    float osc = CappedComboOsc(s, bars, ceiling);
    if (!(osc <= ceiling) || !TradesEnough(s, bars)) continue;
    AddPass(levels, passesByDay[d], d, day, name, bars.CurrentCode, course, osc);
  }
}

// The earliest slot whose later high a day needs; 300 when none does.
int FirstListedSlot(const std::vector<StudyDay>& days) {
  int first = kSlots;
  for (const StudyDay& day : days) {
    if (day.HasLater()) first = std::min(first, day.listedSlot);
  }
  return first;
}

// The passes by day, then by stock table order.
std::vector<StudyPass> JoinDays(std::vector<std::vector<StudyPass>>& passesByDay) {
  std::size_t total = 0;
  for (const std::vector<StudyPass>& day : passesByDay) total += day.size();
  std::vector<StudyPass> joined;
  joined.reserve(total);
  for (std::vector<StudyPass>& day : passesByDay) std::move(day.begin(), day.end(), std::back_inserter(joined));
  return joined;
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

// The figures of a set of stocks that went on from their close to a later high. A stock without a
// later high, or whose gain is no number (a close of 0 in a broken file), counts but shows no gain.
class CourseTally {
 public:
  void Add(bool hasLater, const LaterCourse& course, int listedSlot) {
    ++count_;
    if (!hasLater) return;
    double close = course.close;
    double gainPct = (course.later.high - close) / close * 100;
    successes_ += course.later.high > course.close;
    if (!std::isfinite(gainPct)) return;
    reach5_ += gainPct >= 5;
    reach10_ += gainPct >= 10;
    gains_.push_back(gainPct);
    bars_.push_back(course.later.slot - listedSlot - 1);
  }
  // Every stock the search judged on the day.
  void AddDay(const StudyDay& day) {
    for (const LaterCourse& course : day.judged) Add(day.HasLater(), course, day.listedSlot);
  }
  StudySummary Summary(int days) const {
    return {days,
            count_,
            Percent(successes_, count_),
            Percent(reach5_, count_),
            Percent(reach10_, count_),
            Median(gains_),
            Median(bars_)};
  }

 private:
  int count_ = 0, successes_ = 0, reach5_ = 0, reach10_ = 0;
  std::vector<double> gains_, bars_;
};

struct SlotOrder {
  bool operator()(const StudyPass& pass, int slot) const { return pass.slot < slot; }
  bool operator()(int slot, const StudyPass& pass) const { return slot < pass.slot; }
};

bool InPhase(MarketPhase dayPhase, const MarketPhase* phase) { return !phase || dayPhase == *phase; }

int CountDays(const StudyResult& result, const MarketPhase* phase) {
  return static_cast<int>(std::count_if(result.days.begin(), result.days.end(),
                                        [phase](const StudyDay& day) { return InPhase(day.phase, phase); }));
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A difference with its sign; one that rounds to zero reads "0.0".
std::string Signed(double value, int decimals) {
  std::string text = Fixed(value, decimals);
  if (text.find_first_not_of("-0.") == std::string::npos) return Fixed(0, decimals);
  return value > 0 ? "+" + text : text;
}

std::vector<std::string> FigureRow(const char* phase, const char* kind, const StudySummary& s) {
  return {phase,
          kind,
          std::to_string(s.days),
          std::to_string(s.count),
          Fixed(s.successShare, 1),
          Fixed(s.reach5Share, 1),
          Fixed(s.reach10Share, 1),
          Fixed(s.medianGainPct, 2),
          Fixed(s.medianBars, 1)};
}

std::vector<std::string> EdgeRow(const char* phase, const StudySummary& passes, const StudySummary& base) {
  return {phase,
          "差",
          "",
          "",
          Signed(passes.successShare - base.successShare, 1),
          Signed(passes.reach5Share - base.reach5Share, 1),
          Signed(passes.reach10Share - base.reach10Share, 1),
          Signed(passes.medianGainPct - base.medianGainPct, 2),
          Signed(passes.medianBars - base.medianBars, 1)};
}

}  // namespace

const std::vector<float>& DefaultOversoldLevels() {
  static const std::vector<float> levels = {10, 15, 20, 25, 30};
  return levels;
}

int StudyResult::LevelIndex(float oversold) const {
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (levels[i].oversold == oversold) return static_cast<int>(i);
  }
  return -1;
}

// One pass from the right over a window of AdjHigh that covers l + 1 .. min(l + 61, 300): a queue of
// candidate slots whose highs fall from the front to the back, so that the front holds the highest
// and, among equal highs, the earliest slot.
std::array<LaterHigh, kSlots> LaterHighsAfterEverySlot(const BarSeries& bars, int first) {
  std::array<LaterHigh, kSlots> later{};
  std::array<int, kSlots> queue{};
  int front = 0, back = 0;
  for (int l = kSlots - 1; l >= std::max(first, 1); --l) {
    int j = l + 1;
    while (back > front && !(bars.AdjHigh[queue[back - 1]] > bars.AdjHigh[j])) --back;
    queue[back++] = j;
    while (queue[front] > l + kLaterHighBars) ++front;
    later[l] = {bars.AdjHigh[queue[front]], queue[front]};
  }
  return later;
}

Status RunStudy(const Workspace& ws, int from, int to, const std::vector<float>& levels, StudyResult& result,
                const std::function<void(int item, float code)>& progress) {
  result = StudyResult{};
  from = std::max(from, kStudyFirstSlot);
  to = std::min(to, kStudyLastSlot);
  // A private daily workspace: the study reads daily bars whatever time frame the chart left behind,
  // and leaves the program's time frame, calendar and bar series as they were.
  auto daily = std::make_unique<Workspace>(ws);
  daily->TimeFrame = kDaily;
  if (Status status = LoadCalendar(daily->DataDir, daily->TimeFrame, daily->calendar); !status) return status;
  StockTableReader table;
  if (Status status = table.Open(daily->DataDir); !status) return status;
  ComputeBreadthRatio(daily->DataDir, daily->TimeFrame, daily->BreadthRatio, daily->bars);
  result.calendar = daily->calendar;
  result.days = JudgeDays(*daily, from, to);
  result.levels = MakeLevels(levels, result.days.size());
  std::vector<std::vector<StudyPass>> passesByDay(result.days.size());
  std::vector<float> codes;
  while (!table.AtEnd()) codes.push_back(table.NextCode());
  for (StudyDay& day : result.days) day.judged.reserve(codes.size());
  int firstListed = FirstListedSlot(result.days);
  BarSeries& bars = daily->bars;
  std::string name;
  NameFileCheck nameFiles;
  NameBook names;
  for (std::size_t item = 1; item <= codes.size(); ++item) {
    bars.CurrentCode = codes[item - 1];
    if (progress) progress(static_cast<int>(item), bars.CurrentCode);
    if (bars.CurrentCode < kFirstStockCode) continue;
    if (Status status = nameFiles.ForCode(daily->DataDir, bars.CurrentCode); !status) return status;
    if (!names.Lookup(daily->DataDir, bars.CurrentCode, name)) continue;
    LoadBarSeries(daily->DataDir, daily->TimeFrame, bars);
    AdjustBarSeries(bars);
    JudgeStockOnEveryDay(bars, name, result.days, firstListed, result.levels, passesByDay);
  }
  result.passes = JoinDays(passesByDay);
  return Status::Ok();
}

std::string StudyDayFilePath(const std::string& dataDir) { return dataDir + "KestrovaStudy.csv"; }

std::vector<StudyPass> DayPasses(const StudyResult& result, int levelIndex, int slot) {
  auto [first, last] = std::equal_range(result.passes.begin(), result.passes.end(), slot, SlotOrder{});
  std::vector<StudyPass> passes;
  for (auto pass = first; pass != last; ++pass) {
    if (!result.PassesAt(*pass, levelIndex)) continue;
    passes.push_back(*pass);
    passes.back().entry.number = static_cast<int>(passes.size());
  }
  return passes;
}

Status WriteStudyDayFile(const std::string& dataDir, const StudyResult& result, int levelIndex, int slot) {
  auto day = std::find_if(result.days.begin(), result.days.end(), [slot](const StudyDay& d) { return d.slot == slot; });
  if (day == result.days.end() || levelIndex < 0 || levelIndex >= static_cast<int>(result.levels.size())) {
    return Status::Fail("検証していない日です: " + std::to_string(slot));
  }
  std::vector<ResultEntry> entries;
  for (const StudyPass& pass : DayPasses(result, levelIndex, slot)) entries.push_back(pass.entry);
  return WriteResultFileAt(StudyDayFilePath(dataDir), day->date, entries);
}

ResultRow StudyPassRow(const StudyPass& pass, const Calendar& calendar) {
  ResultRow row = FileColumns(pass.entry);
  if (pass.HasLater()) FillLaterHighColumns(row, pass.later, calendar, pass.listedSlot);
  return row;
}

StudySummary SummarizePasses(const StudyResult& result, int levelIndex, const MarketPhase* phase) {
  CourseTally tally;
  for (const StudyPass& pass : result.passes) {
    if (!result.PassesAt(pass, levelIndex) || !InPhase(pass.phase, phase)) continue;
    tally.Add(pass.HasLater(), {pass.entry.close, pass.later}, pass.listedSlot);
  }
  return tally.Summary(CountDays(result, phase));
}

StudySummary SummarizeBaseline(const StudyResult& result, const MarketPhase* phase) {
  CourseTally tally;
  for (const StudyDay& day : result.days) {
    if (InPhase(day.phase, phase)) tally.AddDay(day);
  }
  return tally.Summary(CountDays(result, phase));
}

StudySummary SummarizeBaselineDay(const StudyDay& day) {
  CourseTally tally;
  tally.AddDay(day);
  return tally.Summary(1);
}

const char* PhaseName(MarketPhase phase) { return phase == MarketPhase::kBottomZone ? "底値圏" : "技術的反発"; }

std::vector<std::vector<std::string>> StudySummaryTable(const StudyResult& result, int levelIndex) {
  std::vector<std::vector<std::string>> table = {{"局面", "対象", "日数", "銘柄数", "成功率(%)", "+5%到達(%)",
                                                  "+10%到達(%)", "損益中央値(%)", "日柄中央値"}};
  const MarketPhase bottom = MarketPhase::kBottomZone, rebound = MarketPhase::kTechnicalRebound;
  for (auto [label, phase] : {std::pair{PhaseName(bottom), &bottom}, {PhaseName(rebound), &rebound}, {"全体", nullptr}}) {
    StudySummary passes = SummarizePasses(result, levelIndex, phase);
    StudySummary base = SummarizeBaseline(result, phase);
    table.push_back(FigureRow(label, "合格", passes));
    table.push_back(FigureRow(label, "市場全体", base));
    table.push_back(EdgeRow(label, passes, base));
  }
  return table;
}

std::vector<std::vector<std::string>> StudyBaselineDayRows(const StudyResult& result) {
  std::vector<std::vector<std::string>> rows = {
      {"Slot", "Date", "Phase", "Judged", "BaselineSuccess", "BaselineMedianGain"}};
  for (const StudyDay& day : result.days) {
    StudySummary base = SummarizeBaselineDay(day);
    rows.push_back({std::to_string(day.slot), FormatDateSlashes(day.date), PhaseName(day.phase),
                    std::to_string(base.count), Fixed(base.successShare, 1), Fixed(base.medianGainPct, 2)});
  }
  return rows;
}

}  // namespace kestrova
