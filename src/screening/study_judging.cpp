// RunStudy: every stock of the table read once and judged on every studied day, the stock table cut
// into stretches judged at once, then the stretches joined in stock table order and summed up.

#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>
#include <optional>
#include <thread>

#include "data/bar_series.h"
#include "data/calendar.h"
#include "data/parallel_for.h"
#include "data/stock_table.h"
#include "indicators/breadth.h"
#include "screening/bars_as_of.h"
#include "screening/study.h"
#include "screening/study_summary.h"

namespace kestrova {

namespace {

// The memory that `run` names, that of the result's lists, or a new one.
std::shared_ptr<StudyMemory> MemoryFor(const StudyRun& run, const StudyResult& result) {
  if (run.memory) return run.memory;
  if (std::shared_ptr<StudyMemory> kept = result.passes.get_allocator().memory) return kept;
  return std::make_shared<StudyMemory>();
}

// The change of the loaded index from the day on `slot` to each horizon after it, as far as its bars
// reach.
std::array<double, kHorizons> IndexChanges(const BarSeries& index, int slot) {
  std::array<double, kHorizons> changes{};
  for (std::size_t h = 0; h < kHorizons; ++h) {
    int later = slot + kHorizonBars[h];
    changes[h] = later <= static_cast<int>(index.LastBar) ? ChangePct(index.AdjClose[later], index.AdjClose[slot])
                                                          : LaterMoves::kNoValue;
  }
  return changes;
}

// The studied days, each with an empty list of the stocks judged on it, kept in `memory`, and the
// index's changes after it.
std::vector<StudyDay> JudgeDays(Workspace& ws, int from, int to, const Store& store,
                                const std::shared_ptr<StudyMemory>& memory) {
  LoadMarketIndicators(ws, store);
  std::vector<StudyDay> days;
  for (int s = from; s <= to; ++s) {
    MarketPhase phase = IsBottomZone(ws, s) ? MarketPhase::kBottomZone : MarketPhase::kTechnicalRebound;
    int32_t date = ws.calendar.CalendarDate[s];
    StudyList<LaterCourse> judged{StudyAllocator<LaterCourse>(memory)};
    StudyDay& day =
        days.emplace_back(StudyDay{s, date, FindCalendarSlot(ws.calendar, date), phase, std::move(judged), 0});
    if (day.HasLater()) day.indexChange = IndexChanges(ws.bars, day.listedSlot);  // ws.bars holds the index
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
  pass.sector = course.sector;
  if (pass.HasLater()) {
    pass.later = course.later;
    pass.moves = course.moves;
  }
}

// The stocks of one stretch of the stock table, judged on every day on a thread of their own. A day's
// list of judged stocks has room for every code of the table; the stretch writes its courses into
// that list from the place of its first code on, so that no two stretches write the same place.
struct StockStretch {
  std::size_t first = 0;            // the index of its first code in the stock table
  std::vector<std::size_t> judged;  // per day: its courses written
  std::vector<int> successes;       // per day: those whose later high lies above the close
  std::vector<StudyLevel> levels;   // its passes per level and day
  StudyList<FoundPass> found;       // with course and name indexes of its own
  std::vector<std::string> names;
  ExactTallies baseline = MakeBaselineTallies();
  std::vector<ExactTallies> passes;  // per level: the passes whose lowest level it is
  Status status = Status::Ok();
};

// The later highs and lowest lows of a stock's bars as they stood at the end of a day's horizon, so
// that the outcomes of a day do not hang on splits after it; worked out anew only past a split.
class HorizonBars {
 public:
  HorizonBars(const BarSeries& bars, int firstListed) : asOf_(bars), firstListed_(firstListed) {}

  // Fills the later high and moves of `course` after the day on `slot` (listed on `listedSlot`), in
  // the prices of that day, which course.close holds.
  void Follow(int slot, int listedSlot, LaterCourse& course) {
    const BarSeries& bars = asOf_.On(listedSlot + kLaterHighBars);
    if (!lows_ || asOf_.SplitsTaken() != taken_) {
      later_ = LaterHighsAfterEverySlot(bars, firstListed_);
      near_ = LaterHighsAfterEverySlot(bars, firstListed_, kNearHighBars);
      lows_.emplace(bars, firstListed_ + 1);
      taken_ = asOf_.SplitsTaken();
    }
    course.later = later_[static_cast<std::size_t>(listedSlot)];
    course.moves = MovesAfter(bars, *lows_, listedSlot, course.later, near_[static_cast<std::size_t>(listedSlot)]);
    if (bars.AdjClose[slot] != course.close)
      ToPricesOfDay(course.close / static_cast<double>(bars.AdjClose[slot]), course);
  }

 private:
  // Prices taken in after a split of the horizon, scaled back to those of the day.
  static void ToPricesOfDay(double scale, LaterCourse& course) {
    auto scaled = [scale](float price) { return static_cast<float>(price * scale); };
    course.later.high = scaled(course.later.high);
    for (float& close : course.moves.closeAfter) close = scaled(close);
    course.moves.lowest = scaled(course.moves.lowest);
    course.moves.nearHigh = scaled(course.moves.nearHigh);
  }

  BarsAsOf asOf_;
  int firstListed_;
  std::size_t taken_ = 0;
  std::array<LaterHigh, kSlots> later_{}, near_{};
  std::optional<LowestLows> lows_;
};

// Judges the loaded stock on every day on which it traded, with its bars as they stood that day: each
// day whose search would judge it gains its course, which the baseline counts, and the stock is found
// to pass on the days it passes at the highest level. The criterion's tests run cheapest rejection
// first: few days are oversold, most stocks trade enough. A day whose listing gives the stock as a
// fund left out judges it not; each course takes the day's sector. Tells whether the stock passed on
// a day.
bool JudgeStockOnEveryDay(const BarSeries& bars, int stock, std::vector<StudyDay>& days, int firstListed,
                          const StudyRun& run, StockStretch& stretch) {
  bool passed = false;
  BarsAsOf judging(bars);
  HorizonBars horizon(bars, firstListed);
  IssueCursor listed(run.listing, static_cast<int>(bars.CurrentCode));
  float ceiling = stretch.levels.back().oversold;
  for (std::size_t d = 0; d < days.size(); ++d) {
    StudyDay& day = days[d];
    int s = day.slot;
    if (!TradedOn(s, bars) || !HasHistoryFor(s, bars)) continue;
    const ListedIssue* issue = listed.On(day.date);
    if (issue && issue->fund && run.leaveOutFunds) continue;
    const BarSeries& asOf = judging.On(s);
    std::size_t judged = stretch.judged[d]++;
    // Worked out here and stored once: the day's list lies far from the lists of the other days.
    LaterCourse course{asOf.AdjClose[s], {}, {}, issue ? issue->sector : kNoSector};
    if (day.HasLater()) {
      horizon.Follow(s, day.listedSlot, course);
      stretch.successes[d] += course.later.high > course.close;
    }
    day.judged[stretch.first + judged] = course;
    CourseFigures figures = FiguresOf(day.HasLater(), course, day.listedSlot);
    stretch.baseline.Count(day.phase, figures);
    if (!ClosedUpAboveFloor(s, asOf)) continue;
    float osc = CappedComboOsc(s, asOf, ceiling);
    if (!(osc <= ceiling) || !TradesEnough(s, asOf)) continue;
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

// Judges the stocks `count` codes from the stretch's first, each read once; `onItem` learns of every
// code as it is read. Stops at a name file that a listed code needs but that is missing or cut short.
void JudgeStretch(const std::string& dataDir, const Store& store, BarSeries& bars, const float* codes,
                  std::size_t count, std::vector<StudyDay>& days, int firstListed, const StudyRun& run,
                  StockStretch& stretch, const std::function<void(float code)>& onItem) {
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
    if (JudgeStockOnEveryDay(bars, static_cast<int>(stretch.names.size()), days, firstListed, run, stretch)) {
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
// thread, which alone calls `progress`, with the stocks read so far on every thread. The passes they
// find are kept in `memory`.
std::vector<StockStretch> JudgeStretches(Workspace& daily, const Store& store, const std::vector<float>& codes,
                                         StudyResult& result, const StudyRun& run,
                                         const std::shared_ptr<StudyMemory>& memory) {
  std::vector<StockStretch> stretches(CountStretches(codes.size(), run.threads));
  for (StudyDay& day : result.days) day.judged.resize(codes.size());
  std::vector<BarSeries> bars(stretches.size(), daily.bars);
  int firstListed = FirstListedSlot(result.days);
  std::atomic<int> read = 0;
  std::function<void(float)> countRead = [&read](float) { ++read; };
  std::function<void(float)> showRead = [&read, &run](float code) {
    int item = ++read;
    if (run.progress) run.progress(item, code);
  };
  ParallelFor(stretches.size(), [&](std::size_t i) {
    StockStretch& stretch = stretches[i];
    stretch.first = codes.size() * i / stretches.size();
    std::size_t end = codes.size() * (i + 1) / stretches.size();
    stretch.judged.assign(result.days.size(), 0);
    stretch.successes.assign(result.days.size(), 0);
    stretch.levels = result.levels;
    stretch.passes = MakePassTallies(result.levels.size());
    stretch.found = StudyList<FoundPass>(StudyAllocator<FoundPass>(memory));
    JudgeStretch(daily.DataDir, store, bars[i], codes.data() + stretch.first, end - stretch.first, result.days,
                 firstListed, run, stretch, i == 0 ? showRead : countRead);
  });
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

// The passes by day, then by stock table order, each put straight into its place in `memory`.
StudyList<StudyPass> PlacePasses(const std::vector<StudyDay>& days, const std::vector<StockStretch>& stretches,
                                 const std::shared_ptr<StudyMemory>& memory) {
  std::vector<std::size_t> first(days.size() + 1);
  std::size_t count = 0;
  for (const StockStretch& stretch : stretches) {
    for (const FoundPass& pass : stretch.found) ++first[pass.day + 1];
    count += stretch.found.size();
  }
  std::partial_sum(first.begin(), first.end(), first.begin());
  std::vector<std::size_t> next = first;
  StudyList<StudyPass> passes(count, StudyAllocator<StudyPass>(memory));
  for (const StockStretch& stretch : stretches) {
    for (const FoundPass& pass : stretch.found) {
      std::size_t at = next[pass.day]++;
      FillPass(passes[at], days[pass.day], pass, static_cast<int>(at - first[pass.day]) + 1);
    }
  }
  return passes;
}

// The summaries of the joined stretches, taken at once: the baseline on the calling thread, cut into
// as many parts as there were stretches, the passes on a thread of their own, and `beside` on another.
void SummarizeJoined(StudyResult& result, ExactTallies& baseline, std::vector<ExactTallies>& passes,
                     std::size_t stretches, const StudyRun& run) {
  bool scoped = run.allDaysAtSearchLevelOnly;
  ParallelFor(run.beside ? 3 : 2, [&](std::size_t part) {
    if (part == 0) {
      FinishBaseline(result, baseline, stretches, scoped);
    } else if (part == 1) {
      FinishPasses(result, passes, scoped);
    } else {
      run.beside(result);
    }
  });
}

}  // namespace

Status RunStudy(const Workspace& ws, int from, int to, const std::vector<float>& levels, StudyResult& result,
                const StudyRun& run, const Store& store) {
  std::shared_ptr<StudyMemory> memory = MemoryFor(run, result);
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
  result.days = JudgeDays(*daily, from, to, store, memory);
  result.levels = MakeLevels(levels, result.days.size());
  std::vector<float> codes;
  while (!table.AtEnd()) codes.push_back(table.NextCode());
  std::vector<StockStretch> stretches = JudgeStretches(*daily, store, codes, result, run, memory);
  for (const StockStretch& stretch : stretches) {
    if (!stretch.status) return stretch.status;
  }
  ExactTallies baseline = MakeBaselineTallies();
  std::vector<ExactTallies> passTallies = MakePassTallies(result.levels.size());
  JoinStretches(stretches, result, baseline, passTallies);
  result.passes = PlacePasses(result.days, stretches, memory);
  SummarizeJoined(result, baseline, passTallies, stretches.size(), run);
  return Status::Ok();
}

}  // namespace kestrova
