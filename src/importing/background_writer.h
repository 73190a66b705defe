#pragma once
// Runs file writes on a thread of their own, in the order they were handed over, so that the
// kernel's work of creating and filling files goes on while the next files are being computed.
// The first write that fails stops the rest; its status is what Finish returns.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "data/status.h"

namespace kestrova {

class BackgroundWriter {
 public:
  BackgroundWriter();
  // Waits for the writes handed over so far.
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Hands one write over; waits while many are queued, so that memory stays bounded. False once a
  // write has failed: the caller stops and asks Finish for the failure.
  bool Post(std::function<Status()> write);
  // Waits until every write handed over is done; the first failure, or success.
  Status Finish();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<Status()>> queue_;
  Status failure_ = Status::Ok();
  bool busy_ = false, closing_ = false;
  std::thread thread_;
};

}  // namespace kestrova
