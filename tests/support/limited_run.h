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
  int code = -1;  // -1 when a signal ended the child
  std::string err;
  std::string out;         // only from a CliChild
  long peakKilobytes = 0;  // the child's largest resident size, only from a CliChild
};

// The child's exit code and what it wrote to its error stream. With `killedAtLimit` the child is
// killed by the signal of the limit instead, as a run is killed in the middle of a write (code stays -1).
ChildRun RunCliWithFileSizeLimit(rlim_t limit, const std::vector<std::string>& args, bool killedAtLimit = false);

// A command line, or any run of the program's code that prints, in a child process beside the test.
// What the child prints reaches the test as it is printed, so that the test can wait for a line; the
// pipe holds only what fits until the test reads, so a child prints nothing long while it holds
// something the test waits for.
class CliChild {
 public:
  explicit CliChild(const std::vector<std::string>& args);
  explicit CliChild(const std::function<int(std::ostream& out, std::ostream& err)>& run);
  ~CliChild();
  CliChild(const CliChild&) = delete;
  CliChild& operator=(const CliChild&) = delete;
  // Waits until the child has printed `text` on its output (or error stream) after what the last
  // wait there found; false when the child ended without printing it.
  bool AwaitOut(const std::string& text) { return Await(out_, text); }
  bool AwaitErr(const std::string& text) { return Await(err_, text); }
  // Waits for the child's end: its exit code and what it printed.
  ChildRun Finish();
  int pid() const { return pid_; }

 private:
  struct Stream {
    int fd = -1;
    std::string text;
    std::size_t awaited = 0;  // where the next wait looks from
  };
  bool Await(Stream& stream, const std::string& text);
  // Waits until either stream has more to read, and reads it; false when both have ended.
  bool ReadMore();

  int pid_ = -1;
  Stream out_, err_;
};

// A gate made before children are started: a child waits at it until the test opens it.
class ChildGate {
 public:
  ChildGate();
  ~ChildGate();
  ChildGate(const ChildGate&) = delete;
  ChildGate& operator=(const ChildGate&) = delete;
  void Wait() const;    // in the child
  bool Opened() const;  // in the child, without waiting
  void Open() const;    // in the test: lets one waiting child on, and every later look finds it open

 private:
  int read_ = -1, write_ = -1;
};

}  // namespace kestrova::testing
