#pragma once
// Runs a command line in a child process whose files may not grow beyond a size: write() stops at
// the limit with EFBIG exactly as on a full disk (RLIMIT_FSIZE, with SIGXFSZ ignored). Permission
// bits would not do: the tests may run as root.

#include <sys/resource.h>

#include <string>
#include <vector>

namespace kestrova::testing {

struct ChildRun {
  int code = -1;
  std::string err;
};

// The child's exit code and what it wrote to its error stream. With `killedAtLimit` the child is
// killed by the signal of the limit instead, as a run is killed in the middle of a write (code stays -1).
ChildRun RunCliWithFileSizeLimit(rlim_t limit, const std::vector<std::string>& args, bool killedAtLimit = false);

}  // namespace kestrova::testing
