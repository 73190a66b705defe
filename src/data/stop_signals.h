#pragma once
// SIGTERM and SIGINT (a `timeout`, Ctrl+C) while work that leaves temporary files runs: the signal is
// noted instead of ending the process at once, the work asks StopRequested() where it can stop and
// unwinds, removing what it wrote, and the guard's end then ends the process by the same signal.

namespace kestrova {

class StopSignals {
 public:
  StopSignals();
  // Puts the earlier handlers back; ends the process by the signal that came meanwhile, if one did.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
};

// Whether a signal came while a guard lives.
bool StopRequested();

}  // namespace kestrova
