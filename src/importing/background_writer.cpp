/*
 * Runs queued writes in order on one worker thread: Post fills a bounded queue, and Run empties
 * it. Finish and the destructor wait on the one condition variable that each change of the queue,
 * the busy flag or the failure signals.
 */
#include "importing/background_writer.h"

namespace kestrova {

namespace {

constexpr std::size_t kMostQueued = 64;

}  // namespace

BackgroundWriter::BackgroundWriter() : thread_([this] { Run(); }) {}

BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

bool BackgroundWriter::Post(std::function<Status()> write) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.size() < kMostQueued || !failure_; });
  if (!failure_) return false;
  queue_.push_back(std::move(write));
  changed_.notify_all();
  return true;
}

Status BackgroundWriter::Finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return (queue_.empty() && !busy_) || !failure_; });
  return failure_;
}

void BackgroundWriter::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return !queue_.empty() || closing_; });
    // This is reached only when closing, so the queue is emptied before the thread ends.
    if (queue_.empty()) return;
    std::function<Status()> write = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    // After a failure, later writes are taken off the queue but not run, so the queue still
    // empties for Finish.
    Status status = failure_ ? write() : Status::Ok();
    lock.lock();
    busy_ = false;
    if (!status && failure_) failure_ = status;
    changed_.notify_all();
  }
}

}  // namespace kestrova
