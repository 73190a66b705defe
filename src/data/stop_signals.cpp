#include "data/stop_signals.h"

#include <signal.h>

#include <array>

namespace kestrova {

namespace {

constexpr std::array<int, 2> kSignals = {SIGTERM, SIGINT};

// A signal handler can only leave a note where the process finds it: the one piece of process-wide
// state that signals need.
volatile sig_atomic_t caught = 0;

void NoteSignal(int signal) { caught = signal; }

std::array<struct sigaction, kSignals.size()> earlier;

}  // namespace

StopSignals::StopSignals() {
  caught = 0;
  struct sigaction noting {};
  noting.sa_handler = NoteSignal;
  sigemptyset(&noting.sa_mask);
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &noting, &earlier[i]);
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &earlier[i], nullptr);
  if (caught != 0) ::raise(caught);
}

bool StopRequested() { return caught != 0; }

}  // namespace kestrova
