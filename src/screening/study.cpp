#include "screening/study.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numeric>
#include <thread>

#include "data/bar_series.h"
#include "data/calendar.h"
#include "data/formats.h"
#include "data/result_file.h"
#include "data/stock_table.h"
#include "indicators/breadth.h"
#include "screening/study_tally.h"

namespace kestrova {

namespace {

std::vector<StudyDay> JudgeDays(Workspace& ws, int from, int to, const Store& store) {
  LoadMarketIndicators(ws, store);
  std::vector<StudyDay> days;
  for (int s = from; s <= to; ++s) {
    MarketPhase phase = IsBottomZone(ws, s) ? MarketPhase::kBottomZone : MarketPhase::kTechnicalRebound;
    int32_t date = ws.calendar.CalendarDate[s];
    days.push_back({s, date, FindCalendarSlot(ws.calendar, date), phase, {}, 0});
  }
  return days;
}

// The levels to study: the user's and the search's own, ascending, each once.
std::vector<StudyLevel> MakeLevels(const std::vector<float>& oversold, std::size_t dayCount) {
  std::vector<StudyLevel> levels;
  for (float level : StudiedLevels(oversold)) levels.push_back({level, std::vector<StudyDayCount>(dayCount), {}});
  return levels;
}

// A pass at the highest level as judging finds it, stock by stock.
struct FoundPass {
  std::size_t day;     // of the studied days
  std::size_t judged;  // the pass's course among the day's judged stocks
  int stock;
  float code;
  float oscillator;
};

// Counts a pass on day d at every level it holds at; gives the lowest of those levels.
std::size_t CountPass(std::vector<StudyLevel>& levels, std::size_t d, const StudyDay& day, const LaterCourse& course,
                      float osc) {
  bool success = day.HasLater() && course.later.high > course.close;
  std::size_t lowest = levels.size();
  for (std::size_t l = levels.size(); l-- > 0 && osc <= levels[l].oversold; lowest = l) {
    ++levels[l].counts[d].passes;
    levels[l].counts[d].successes += success;
  }
  return lowest;
}

// The pass as the result file and the result list of a search on day.slot at the highest level hold
// it, numbered within its day.
void FillPass(StudyPass& pass, const StudyDay& day, const FoundPass& found, int number) {
  const LaterCourse& course = day.judged[found.judged];
  pass.slot = day.slot;
  pass.phase = day.phase;
  pass.stock = found.stock;
  pass.entry = {number, static_cast<int>(found.code), {}, course.close};
  pass.listedSlot = day.listedSlot;
  pass.oscillator = found.oscillator;
  if (pass.HasLater()) {
    pass.later = course.later;
    pass.moves = course.moves;
  }
}

// The moves after slot l up to the later high, over the bars the stock has: a stock whose bars end
// before a horizon is taken at its last close.
LaterMoves MovesAfter(const BarSeries& bars, const LowestLows& lows, int l, const LaterHigh& later) {
  LaterMoves moves;
  int end = std::min(kSlots, static_cast<int>(bars.LastBar));
  if (end <= l) return moves;
  for (std::size_t h = 0; h < kHorizons; ++h) moves.closeAfter[h] = bars.AdjClose[std::min(l + kHorizonBars[h], end)];
  moves.lowest = lows.Over(l + 1, std::min(later.slot, end));
  return moves;
}

using ExactTallies = PhaseTallies<MedianFinder>;

ExactTallies MakeBaselineTallies() { return ExactTallies(MedianFinder{kManyBuckets}); }

// The stocks of one stretch of the stock table, judged on every day on a thread of their own. A day's
// list of judged stocks has room for every code of the table; the stretch writes its courses into
// that list from the place of its first code on, so that no two stretches write the same place.
struct StockStretch {
  std::size_t first = 0;                // the index of its first code in the stock table
  std::vector<std::size_t> judged;      // per day: its courses written
  std::vector<int> successes;           // per day: those whose later high lies above the close
  std::vector<StudyLevel> levels;       // its passes per level and day
  StudyList<FoundPass> found;           // with course and name indexes of its own
  std::vector<std::string> names;
  ExactTallies baseline = MakeBaselineTallies();
  std::vector<ExactTallies> passes;     // per level: the passes whose lowest level it is
  Status status = Status::Ok();
};

// Judges the loaded stock on every day: each day whose search would judge it gains its course, which
// the baseline counts, and the stock is found to pass on the days it passes at the highest level. The
// criterion's tests run cheapest rejection first: few days are oversold, most stocks trade enough.
// Tells whether the stock passed on a day.
bool JudgeStockOnEveryDay(const BarSeries& bars, int stock, std::vector<StudyDay>& days, int firstListed,
                          StockStretch& stretch) {
  bool passed = false;
  std::array<LaterHigh, kSlots> later = LaterHighsAfterEverySlot(bars, firstListed);
  LowestLows lows(bars, firstListed + 1);
  float ceiling = stretch.levels.back().oversold;
  for (std::size_t d = 0; d < days.size(); ++d) {
    StudyDay& day = days[d];
    int s = day.slot;
    if (!HasHistoryFor(s, bars)) continue;
    std::size_t judged = stretch.judged[d]++;
    LaterCourse& course = day.judged[stretch.first + judged] = {bars.AdjClose[s], {}, {}};
    if (day.HasLater()) {
      course.later = later[day.listedSlot];
      course.moves = MovesAfter(bars, lows, day.listedSlot, course.later);
      stretch.successes[d] += course.later.high > course.close;
    }
    CourseFigures figures = FiguresOf(day.HasLater(), course, day.listedSlot);
    stretch.baseline.Count(day.phase, figures);
    if (!ClosedUpAboveFloor(s, bars)) continue;
    float osc = CappedComboOsc(s, bars, ceiling);
    if (!(osc <= ceiling) || !TradesEnough(s, bars)) continue;
    stretch.passes[CountPass(stretch.levels, d, day, course, osc)].Count(day.phase, figures);
    stretch.found.push_back({d, judged, stock, bars.CurrentCode, osc});
    passed = true;
  }
  return passed;
}

// The earliest slot whose later high a day needs; 300 when none does.
int FirstListedSlot(const std::vector<StudyDay>& days) {
  int first = kSlots;
  for (const StudyDay& day : days) {
    if (day.HasLater()) first = std::min(first, day.listedSlot);
  }
  return first;
}

struct SlotOrder {
  bool operator()(const StudyPass& pass, int slot) const { return pass.slot < slot; }
  bool operator()(int slot, const StudyPass& pass) const { return slot < pass.slot; }
};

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

// A figure of a summary as its table shows it.
struct Figure {
  double value;
  int decimals;
};

// The figures after the counts, in the columns' order: shares with one decimal, changes with two.
std::vector<Figure> Figures(const StudySummary& s) {
  std::vector<Figure> figures = {
      {s.successShare, 1}, {s.reach5Share, 1}, {s.reach10Share, 1}, {s.medianGainPct, 2}, {s.medianBars, 1}};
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
  std::vector<std::string> row = {phase, kind, std::to_string(s.days), std::to_string(s.count)};
  for (std::string& text : StudyFigureTexts(s)) row.push_back(std::move(text));
  return row;
}

std::vector<std::string> EdgeRow(const char* phase, const StudySummary& passes, const StudySummary& base) {
  std::vector<std::string> row = {phase, "差", "", ""};
  for (std::string& text : StudyEdgeTexts(passes, base)) row.push_back(std::move(text));
  return row;
}

// Hands the figures of every judged stock of the days first..last - 1 over to `handOver` with the
// phase of its day.
template <typename HandOver>
void WalkJudged(const StudyResult& result, std::size_t first, std::size_t last, HandOver handOver) {
  for (std::size_t d = first; d < last; ++d) {
    const StudyDay& day = result.days[d];
    for (const LaterCourse& course : day.judged) handOver(day.phase, FiguresOf(day.HasLater(), course, day.listedSlot));
  }
}

// After every judged stock was counted for the phase of its day: a second walk keeps the middle
// values, the days cut into `parts` walked at once; for all days alone with `allDaysOnly`.
void FinishBaseline(StudyResult& result, ExactTallies& tallies, std::size_t parts, bool allDaysOnly) {
  tallies.Aim();
  std::vector<ExactTallies> kept(parts - 1, tallies);
  auto keep = [&result, parts, allDaysOnly](ExactTallies& into, std::size_t part) {
    std::size_t days = result.days.size();
    WalkJudged(result, days * part / parts, days * (part + 1) / parts,
               [&into, allDaysOnly](MarketPhase phase, const CourseFigures& figures) {
                 into.Keep(phase, figures, allDaysOnly);
               });
  };
  std::vector<std::thread> helpers;
  for (std::size_t part = 1; part < parts; ++part) helpers.emplace_back(keep, std::ref(kept[part - 1]), part);
  keep(tallies, 0);
  for (std::thread& helper : helpers) helper.join();
  for (const ExactTallies& part : kept) tallies.AddKept(part);
  std::array<int, 2> days = CountPhaseDays(result.days);
  if (allDaysOnly) {
    result.baseline[PhaseIndex(nullptr)] = tallies.AllDaysSummary(days);
  } else {
    result.baseline = tallies.Summaries(days);
  }
}

std::vector<ExactTallies> MakePassTallies(std::size_t levels) {
  return std::vector<ExactTallies>(levels, ExactTallies(MedianFinder{kFewBuckets}));
}

// The passes of every level per phase, handed over twice. The levels nest, so each pass is counted
// once, at the lowest level it holds at (CountPasses, or judging as it finds them), and each level
// then adds the counts of the levels below it; the middle values are kept at every level the pass
// holds at.
std::vector<ExactTallies> CountPasses(const StudyResult& result) {
  std::vector<ExactTallies> tallies = MakePassTallies(result.levels.size());
  for (const StudyPass& pass : result.passes) {
    std::size_t lowest = result.LowestLevelOf(pass);
    if (lowest < tallies.size()) tallies[lowest].Count(pass.phase, FiguresOf(pass));
  }
  return tallies;
}

// With `searchLevelOnly`, the search's own level over all days alone.
void FinishPasses(StudyResult& result, std::vector<ExactTallies>& tallies, bool searchLevelOnly) {
  std::size_t search = static_cast<std::size_t>(result.SearchLevelIndex());
  std::size_t first = searchLevelOnly ? search : 0, last = searchLevelOnly ? search : tallies.size() - 1;
  AddLevelsBelow(tallies, last);
  for (std::size_t l = first; l <= last; ++l) tallies[l].Aim();
  for (const StudyPass& pass : result.passes) {
    CourseFigures figures = FiguresOf(pass);
    for (std::size_t l = last + 1; l-- > first && result.PassesAt(pass, static_cast<int>(l));) {
      tallies[l].Keep(pass.phase, figures, searchLevelOnly);
    }
  }
  std::array<int, 2> days = CountPhaseDays(result.days);
  for (std::size_t l = first; l <= last; ++l) {
    if (searchLevelOnly) {
      result.levels[l].summary[PhaseIndex(nullptr)] = tallies[l].AllDaysSummary(days);
    } else {
      result.levels[l].summary = tallies[l].Summaries(days);
    }
  }
}

// Judges the stocks `count` codes from the stretch's first, each read once; `onItem` learns of every
// code as it is read. Stops at a name file that a listed code needs but that is missing or cut short.
void JudgeStretch(const std::string& dataDir, const Store& store, BarSeries& bars, const float* codes,
                  std::size_t count, std::vector<StudyDay>& days, int firstListed, StockStretch& stretch,
                  const std::function<void(float code)>& onItem) {
  NameFileCheck nameFiles;
  NameBook names;
  std::string name;
  for (const float* code = codes; code != codes + count; ++code) {
    bars.CurrentCode = *code;
    onItem(*code);
    if (*code < kFirstStockCode) continue;
    if (Status status = nameFiles.ForCode(dataDir, *code, store); !status) {
      stretch.status = status;
      return;
    }
    if (!names.Lookup(dataDir, *code, name, store)) continue;
    LoadBarSeries(dataDir, kDaily, bars, store);
    AdjustBarSeries(bars);
    if (JudgeStockOnEveryDay(bars, static_cast<int>(stretch.names.size()), days, firstListed, stretch)) {
      stretch.names.push_back(name);
    }
  }
}

// As many stretches as the machine has cores, up to four, and no more than there are codes; or
// `threads` when it is positive.
std::size_t CountStretches(std::size_t codes, int threads) {
  constexpr unsigned kMostThreads = 4;
  std::size_t wanted = threads > 0 ? static_cast<std::size_t>(threads)
                                   : std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
  return std::max<std::size_t>(1, std::min(wanted, codes));
}

// The stock table cut into consecutive stretches, each judged on a thread; the first on the calling
// thread, which alone calls `progress`, with the stocks read so far on every thread.
std::vector<StockStretch> JudgeStretches(Workspace& daily, const Store& store, const std::vector<float>& codes,
                                         StudyResult& result,
                                         const std::function<void(int item, float code)>& progress, int threads) {
  std::vector<StockStretch> stretches(CountStretches(codes.size(), threads));
  for (StudyDay& day : result.days) day.judged.resize(codes.size());
  std::vector<BarSeries> bars(stretches.size(), daily.bars);
  int firstListed = FirstListedSlot(result.days);
  std::atomic<int> read = 0;
  auto judge = [&](std::size_t i, const std::function<void(float)>& onItem) {
    StockStretch& stretch = stretches[i];
    stretch.first = codes.size() * i / stretches.size();
    std::size_t end = codes.size() * (i + 1) / stretches.size();
    stretch.judged.assign(result.days.size(), 0);
    stretch.successes.assign(result.days.size(), 0);
    stretch.levels = result.levels;
    stretch.passes = MakePassTallies(result.levels.size());
    JudgeStretch(daily.DataDir, store, bars[i], codes.data() + stretch.first, end - stretch.first, result.days,
                 firstListed, stretch, onItem);
  };
  std::vector<std::thread> helpers;
  for (std::size_t i = 1; i < stretches.size(); ++i) {
    helpers.emplace_back(judge, i, [&read](float) { ++read; });
  }
  judge(0, [&read, &progress](float code) {
    int item = ++read;
    if (progress) progress(item, code);
  });
  for (std::thread& helper : helpers) helper.join();
  return stretches;
}

// The stretches put together in stock table order: each day's courses close ranks behind those of the
// stretches before, and the stretches' passes point at their courses and names in the joined lists.
void JoinStretches(std::vector<StockStretch>& stretches, StudyResult& result, ExactTallies& baseline,
                   std::vector<ExactTallies>& passes) {
  std::vector<std::size_t> joined(result.days.size());
  for (StockStretch& stretch : stretches) {
    for (FoundPass& pass : stretch.found) {
      pass.judged += joined[pass.day];
      pass.stock += static_cast<int>(result.names.size());
    }
    for (std::size_t d = 0; d < result.days.size(); ++d) {
      StudyDay& day = result.days[d];
      auto from = day.judged.begin() + static_cast<std::ptrdiff_t>(stretch.first);
      std::copy(from, from + static_cast<std::ptrdiff_t>(stretch.judged[d]),
                day.judged.begin() + static_cast<std::ptrdiff_t>(joined[d]));
      joined[d] += stretch.judged[d];
      day.successes += stretch.successes[d];
      for (std::size_t l = 0; l < result.levels.size(); ++l) {
        result.levels[l].counts[d].passes += stretch.levels[l].counts[d].passes;
        result.levels[l].counts[d].successes += stretch.levels[l].counts[d].successes;
      }
    }
    result.names.insert(result.names.end(), stretch.names.begin(), stretch.names.end());
    baseline.Merge(stretch.baseline);
    for (std::size_t l = 0; l < passes.size(); ++l) passes[l].Merge(stretch.passes[l]);
  }
  for (std::size_t d = 0; d < result.days.size(); ++d) result.days[d].judged.resize(joined[d]);
}

// The passes by day, then by stock table order, each put straight into its place.
StudyList<StudyPass> PlacePasses(const std::vector<StudyDay>& days, const std::vector<StockStretch>& stretches) {
  std::vector<std::size_t> first(days.size() + 1);
  std::size_t count = 0;
  for (const StockStretch& stretch : stretches) {
    for (const FoundPass& pass : stretch.found) ++first[pass.day + 1];
    count += stretch.found.size();
  }
  std::partial_sum(first.begin(), first.end(), first.begin());
  std::vector<std::size_t> next = first;
  StudyList<StudyPass> passes(count);
  for (const StockStretch& stretch : stretches) {
    for (const FoundPass& pass : stretch.found) {
      std::size_t at = next[pass.day]++;
      FillPass(passes[at], days[pass.day], pass, static_cast<int>(at - first[pass.day]) + 1);
    }
  }
  return passes;
}

}  // namespace

double StudyDay::SuccessShare() const { return Percent(successes, static_cast<int>(judged.size())); }

StudySummary SummarizeBaselineDay(const StudyDay& day) {
  std::vector<CourseFigures> figures;
  FiguresOfDay(day, figures);
  return Summarize(figures, 1);
}

void SummarizeStudy(StudyResult& result) {
  ExactTallies baseline = MakeBaselineTallies();
  WalkJudged(result, 0, result.days.size(),
             [&baseline](MarketPhase phase, const CourseFigures& figures) { baseline.Count(phase, figures); });
  FinishBaseline(result, baseline, 1, false);
  std::vector<ExactTallies> passes = CountPasses(result);
  FinishPasses(result, passes, false);
}

std::vector<float> StudiedLevels(const std::vector<float>& oversold) {
  std::vector<float> sorted = oversold;
  sorted.push_back(kOversoldLevel);
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  return sorted;
}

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

LowestLows::LowestLows(const BarSeries& bars, int first) : bars_(bars) {
  for (int j = first; j <= kSlots; ++j) runs_[0][j] = bars.AdjLow[j];
  for (int k = 1, half = 1; k < kRunLevels; ++k, half *= 2) {
    for (int j = first; j + 2 * half - 1 <= kSlots; ++j) runs_[k][j] = Lower(runs_[k - 1][j], runs_[k - 1][j + half]);
  }
}

float LowestLows::Over(int from, int to) const {
  if (std::isnan(bars_.AdjLow[from])) return bars_.AdjLow[from];
  int k = std::bit_width(static_cast<unsigned>(to - from + 1)) - 1;
  return Lower(runs_[k][from], runs_[k][to - (1 << k) + 1]);
}

Status RunStudy(const Workspace& ws, int from, int to, const std::vector<float>& levels, StudyResult& result,
                const StudyRun& run, const Store& store) {
  result = StudyResult{};
  from = std::max(from, kStudyFirstSlot);
  to = std::min(to, kStudyLastSlot);
  // A private daily workspace: the study reads daily bars whatever time frame the chart left behind,
  // and leaves the program's time frame, calendar and bar series as they were.
  auto daily = std::make_unique<Workspace>(ws);
  daily->TimeFrame = kDaily;
  if (Status status = LoadCalendar(daily->DataDir, daily->TimeFrame, daily->calendar, store); !status) return status;
  StockTableReader table;
  if (Status status = table.Open(daily->DataDir, store); !status) return status;
  ComputeBreadthRatio(daily->DataDir, daily->TimeFrame, daily->BreadthRatio, daily->bars, store);
  result.calendar = daily->calendar;
  result.days = JudgeDays(*daily, from, to, store);
  result.levels = MakeLevels(levels, result.days.size());
  std::vector<float> codes;
  while (!table.AtEnd()) codes.push_back(table.NextCode());
  std::vector<StockStretch> stretches = JudgeStretches(*daily, store, codes, result, run.progress, run.threads);
  for (const StockStretch& stretch : stretches) {
    if (!stretch.status) return stretch.status;
  }
  ExactTallies baseline = MakeBaselineTallies();
  std::vector<ExactTallies> passTallies = MakePassTallies(result.levels.size());
  JoinStretches(stretches, result, baseline, passTallies);
  result.passes = PlacePasses(result.days, stretches);
  bool scoped = run.allDaysAtSearchLevelOnly;
  std::thread passes([&result, &passTallies, scoped] { FinishPasses(result, passTallies, scoped); });
  std::thread alongside;
  if (run.beside) alongside = std::thread([&run, &result] { run.beside(result); });
  FinishBaseline(result, baseline, stretches.size(), scoped);
  passes.join();
  if (alongside.joinable()) alongside.join();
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
    if (pass->stock >= 0) passes.back().entry.name = result.names[static_cast<std::size_t>(pass->stock)];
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

std::vector<std::string> StudyPassMoveTexts(const StudyPass& pass) {
  std::vector<std::string> texts;
  auto add = [&texts, &pass](float price) {
    double pct = ChangePct(price, pass.entry.close);
    texts.push_back(pass.HasLater() && std::isfinite(pct) ? Fixed(pct, 2) : "");
  };
  for (float close : pass.moves.closeAfter) add(close);
  add(pass.moves.lowest);
  return texts;
}

ResultRow StudyPassRow(const StudyPass& pass, const Calendar& calendar) {
  ResultRow row = FileColumns(pass.entry);
  if (pass.HasLater()) FillLaterHighColumns(row, pass.later, calendar, pass.listedSlot);
  return row;
}

std::vector<std::string> StudyFigureHeaders() {
  std::vector<std::string> headers = {"成功率(%)", "+5%到達(%)", "+10%到達(%)", "損益中央値(%)", "日柄中央値"};
  for (int bars : kHorizonBars) {
    headers.push_back(std::to_string(bars) + "日後騰落中央値(%)");
    headers.push_back(std::to_string(bars) + "日後上昇(%)");
  }
  headers.push_back("高値前下落中央値(%)");
  return headers;
}

std::vector<std::string> StudyFigureTexts(const StudySummary& summary) {
  std::vector<std::string> texts;
  for (Figure figure : Figures(summary)) texts.push_back(Fixed(figure.value, figure.decimals));
  return texts;
}

std::vector<std::string> StudyEdgeTexts(const StudySummary& passes, const StudySummary& base) {
  std::vector<Figure> of = Figures(passes), over = Figures(base);
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < of.size(); ++i) texts.push_back(Signed(of[i].value - over[i].value, of[i].decimals));
  return texts;
}

const char* PhaseName(MarketPhase phase) { return phase == MarketPhase::kBottomZone ? "底値圏" : "技術的反発"; }

std::vector<std::vector<std::string>> StudySummaryTable(const StudyResult& result, int levelIndex) {
  return PhaseSummaryTable(result.levels[static_cast<std::size_t>(levelIndex)].summary, result.baseline);
}

std::vector<std::vector<std::string>> PhaseSummaryTable(const PhaseSummaries& passes, const PhaseSummaries& baseline) {
  std::vector<std::vector<std::string>> table = {{"局面", "対象", "日数", "銘柄数"}};
  for (std::string& header : StudyFigureHeaders()) table[0].push_back(std::move(header));
  const MarketPhase bottom = MarketPhase::kBottomZone, rebound = MarketPhase::kTechnicalRebound;
  for (auto [label, phase] : {std::pair{PhaseName(bottom), &bottom}, {PhaseName(rebound), &rebound}, {"全体", nullptr}}) {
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
        Fixed(base.successShare, 1), Fixed(base.medianGainPct, 2)});
    std::vector<Figure> figures = Figures(base);
    for (std::size_t i = kLaterFiguresFrom; i < figures.size(); ++i) {
      row.push_back(Fixed(figures[i].value, figures[i].decimals));
    }
  }
  return rows;
}

}  // namespace kestrova
