#pragma once
// Keeping to the service's rate limit: a pause between requests, and the wait before a request is
// tried again. Time is read and slept through a clock that tests replace, so they never wait.

#include <chrono>
#include <functional>
#include <optional>

namespace kestrova {

using Seconds = std::chrono::duration<double>;

struct FetchClock {
  std::function<Seconds()> now;  // a steady time
  std::function<void(Seconds)> sleep;
  std::function<double()> jitter;  // a fraction in [0, 1)
};

// The steady clock of the process, real sleeps and a random jitter.
FetchClock SystemFetchClock();

// Spaces requests evenly so that no minute holds more than the plan's limit.
class RequestPacer {
 public:
  // `requestsPerMinute` 0: no pause at all.
  RequestPacer(FetchClock& clock, int requestsPerMinute);
  // How long the next request must wait for its turn.
  Seconds WaitBefore() const;
  // Sleeps until the next request's turn and counts it as sent.
  void TakeTurn();

 private:
  FetchClock& clock_;
  Seconds interval_;
  std::optional<Seconds> next_;
};

constexpr int kMostTries = 5;

// The wait before try `tried` + 1 after `tried` failed tries (1 or more): the server's Retry-After
// when it gave one, else 2^(tried-1) seconds stretched by up to as much again at random, so that
// many clients do not come back at once.
Seconds RetryWait(int tried, long retryAfterSeconds, double jitter);

}  // namespace kestrova
