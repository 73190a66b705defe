#pragma once
// Long work that a window shows as it goes runs beside the window's thread instead of on it: the work
// hands each thing to show over to the window's thread, which shows every one of them, in order, as
// soon as it sees it, and handles no user input meanwhile. The work never waits for the window; the
// window looks for new things at least once a millisecond, far more often than a screen shows a new
// picture, so showing costs the work nothing but the hand-over.

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <utility>
#include <vector>

namespace kestrova {

template <typename Item>
class HandOver {
 public:
  void Put(Item item) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(item));
  }

  void Finish() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    changed_.notify_one();
  }

  // Moves the items put since the last call into `items`, waiting up to a millisecond for one; false
  // once the work has finished and every item has been taken.
  bool Take(std::vector<Item>& items) {
    items.clear();
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(1), [this] { return finished_ || !pending_.empty(); });
    items.swap(pending_);
    return !items.empty() || !finished_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Item> pending_;
  bool finished_ = false;
};

// Runs work(handOver) on a thread of its own and calls show(item) on this thread for every item the
// work puts, in order; returns what the work returns, or throws what it throws once every item put
// before has been shown.
template <typename Item, typename Work, typename Show>
auto RunBeside(Work work, Show show) {
  HandOver<Item> handOver;
  auto task = [&handOver, &work] {
    struct FinishOnExit {
      HandOver<Item>& handOver;
      ~FinishOnExit() { handOver.Finish(); }
    } finish{handOver};
    return work(handOver);
  };
  auto running = std::async(std::launch::async, task);  // waits for the work when left early
  for (std::vector<Item> items; handOver.Take(items);) {
    for (Item& item : items) show(item);
  }
  return running.get();
}

}  // namespace kestrova
