#pragma once
// Runs a command line in a child process whose files may not grow beyond a size: write() stops at
// the limit with EFBIG exactly as on a full disk (RLIMIT_FSIZE, with SIGXFSZ ignored). Permission
// bits would not do: the tests may run as root.

#include <sys/resource.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace kestrova::testing {

struct ChildRun {
  int code = -1;
  std::string err;
  std::string out;         // only from a CliChild
  long peakKilobytes = 0;  // the child's largest resident size, only from a CliChild
};

// The child's exit code and what it wrote to its error stream. With `killedAtLimit` the child is
// killed by the signal of the limit instead, as a run is killed in the middle of a write (code stays -1).
ChildRun RunCliWithFileSizeLimit(rlim_t limit, const std::vector<std::string>& args, bool killedAtLimit = false);

// A command line, or any run of the program's code that prints, in a child process beside the test.
class CliChild {
 public:
  explicit CliChild(const std::vector<std::string>& args);
  explicit CliChild(const std::function<int(std::ostream& out, std::ostream& err)>& run);
  ~CliChild();
  CliChild(const CliChild&) = delete;
  CliChild& operator=(const CliChild&) = delete;
  // Waits for the child's end: its exit code and what it printed.
  ChildRun Finish();

 private:
  int pid_ = -1;
  int out_ = -1, err_ = -1;
};

}  // namespace kestrova::testing
