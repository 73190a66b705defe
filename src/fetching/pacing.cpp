/*
 * Implements the pacing declared beside it. SystemFetchClock binds the process's steady clock,
 * real sleeps and a seeded 64-bit Mersenne Twister. RequestPacer remembers the moment the next
 * request may go, and WaitBefore and TakeTurn both read that one moment. RetryWait picks the pause
 * before a retry: the server's Retry-After when given, else a doubling base.
 */
#include "fetching/pacing.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <thread>

namespace kestrova {

namespace {

// A Retry-After longer than this is taken as this: a run from cron should not hang for hours.
constexpr double kLongestRetryAfter = 600;

}  // namespace

FetchClock SystemFetchClock() {
  // The engine is held by a shared pointer, so every copy of the returned clock draws from the
  // same sequence.
  auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
  return {
      [] { return Seconds(std::chrono::steady_clock::now().time_since_epoch()); },
      [](Seconds wait) { std::this_thread::sleep_for(wait); },
      [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); },
  };
}

// With 5 requests a minute the interval is 60 / 5 = 12 seconds; 0 or a negative count gives an
// interval of 0, so no pause.
RequestPacer::RequestPacer(FetchClock& clock, int requestsPerMinute)
    : clock_(clock), interval_(requestsPerMinute > 0 ? 60.0 / requestsPerMinute : 0.0) {}

Seconds RequestPacer::WaitBefore() const {
  if (!next_) return Seconds(0);
  return std::max(Seconds(0), *next_ - clock_.now());
}

void RequestPacer::TakeTurn() {
  Seconds wait = WaitBefore();
  if (wait > Seconds(0)) clock_.sleep(wait);
  // The next turn counts from when this request actually goes, after the sleep, not from when it
  // was planned.
  next_ = clock_.now() + interval_;
}

Seconds RetryWait(int tried, long retryAfterSeconds, double jitter) {
  // A Retry-After of 3600 is cut to 600 seconds; 0 or less falls through to the doubling pause.
  if (retryAfterSeconds > 0) return Seconds(std::min(static_cast<double>(retryAfterSeconds), kLongestRetryAfter));
  // With tried 1 the base is 1 second and with tried 3 it is 4 seconds; a jitter of 0.5 then
  // stretches 4 seconds to 6.
  double base = std::ldexp(1.0, tried - 1);
  return Seconds(base * (1 + jitter));
}

}  // namespace kestrova
