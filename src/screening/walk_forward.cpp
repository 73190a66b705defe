#include "screening/walk_forward.h"

#include <algorithm>
#include <array>
#include <future>
#include <memory>

#include "data/file_io.h"
#include "screening/history_pool.h"
#include "screening/study_tally.h"

namespace kestrova {

namespace {

// Days studied in one window: slots 101..299.
constexpr std::size_t kStudiedDays = kStudyLastSlot - kStudyFirstSlot + 1;
// The first day a window can study is its slot 101.
constexpr std::size_t kFirstStudiedDay = kStudyFirstSlot - 1;

HistoryFigures WindowFigures(const StudyResult& result) {
  std::array<int, 2> days = CountPhaseDays(result.days);
  return {result.days.front().date, result.days.back().date, days[0], days[1],
          result.Passes(result.SearchLevelIndex(), nullptr), result.Baseline(nullptr)};
}

}  // namespace

std::vector<HistoryWindow> PlanHistoryWindows(std::size_t dayCount, std::size_t first, std::size_t last) {
  std::vector<HistoryWindow> windows;
  if (dayCount < kHistoryWindowDays) return windows;
  first = std::max(first, kFirstStudiedDay);
  last = std::min(last, dayCount - 2);
  for (std::size_t start = first; start <= last; start += kStudiedDays) {
    std::size_t end = std::min(start + kStudiedDays, dayCount - 1);  // in slot 300
    std::size_t inFirstSlot = end + 1 - kSlots;
    std::size_t lastStudied = std::min(last, start + kStudiedDays - 1);
    windows.push_back({end, static_cast<int>(start - inFirstSlot) + 1, static_cast<int>(lastStudied - inFirstSlot) + 1});
  }
  return windows;
}

int HistoryStudy::SearchLevelIndex() const {
  auto found = std::find(levels.begin(), levels.end(), kOversoldLevel);
  return static_cast<int>(found - levels.begin());
}

// The next window's market is built on a thread beside the study of the current one, each in a
// memory folder of its own; a window's figures are pooled while its summaries are taken.
Status RunHistoryStudy(const std::vector<HistoryWindow>& windows, const std::vector<float>& levels,
                       const HistoryMarketBuilder& buildMarket, HistoryStudy& study,
                       const std::function<void(std::size_t window)>& progress) {
  study = HistoryStudy{};
  if (windows.empty()) return Status::Fail("検証できる日がありません（300日以上の相場が必要です）");
  std::array<MemoryFolder, 2> folders;
  auto build = [&](std::size_t i) {
    MemoryFolder& folder = folders[i % 2];
    folder.Clear();
    return std::async(std::launch::async, [&buildMarket, &folder, last = windows[i].last] {
      return buildMarket(last, folder.path());
    });
  };
  std::future<Status> next = build(0);
  HistoryPool pool(StudiedLevels(levels));  // its counts are laid out while the first market is built
  auto memory = std::make_shared<StudyMemory>();  // each window's lists take the room the last one gave back
  for (std::size_t i = 0; i < windows.size(); ++i) {
    if (progress) progress(i);
    if (Status status = next.get(); !status) return status;
    if (i + 1 < windows.size()) next = build(i + 1);
    Workspace ws;
    ws.DataDir = folders[i % 2].path();
    StudyResult result;
    StudyRun run;
    run.beside = [&pool](const StudyResult& judged) { pool.Add(judged); };
    run.allDaysAtSearchLevelOnly = true;  // all that a window's line shows
    run.memory = memory;
    if (Status status = RunStudy(ws, windows[i].from, windows[i].to, levels, result, run); !status) return status;
    study.windows.push_back(WindowFigures(result));
  }
  pool.Finish(study);
  return Status::Ok();
}

}  // namespace kestrova
