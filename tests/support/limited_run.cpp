/*
 * Runs the command-line entry point, or any function that prints, in a forked child so a test can
 * cap, watch or wait for it. RunCliWithFileSizeLimit limits the child's file size, collects its
 * error text through a pipe after the run and takes the exit code from waitpid. CliChild forks in
 * its constructor and streams both outputs through pipes as they are written. Finish drains those
 * pipes before reaping the child, and the destructor calls Finish if the test did not. ChildGate
 * is a pipe made before fork, so the test and its children share one byte channel.
 */
#include "support/limited_run.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>

#include "cli/cli.h"

namespace kestrova::testing {

ChildRun RunCliWithFileSizeLimit(rlim_t limit, const std::vector<std::string>& args, bool killedAtLimit) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeEnds[0]);
    // Left at its default, SIGXFSZ ends the child at the first write past the limit and the code
    // stays -1; ignored, that write fails with EFBIG and the command handles the error itself.
    std::signal(SIGXFSZ, killedAtLimit ? SIG_DFL : SIG_IGN);
    rlimit size{limit, limit}, noCore{0, 0};
    if (::setrlimit(RLIMIT_CORE, &noCore) != 0 || ::setrlimit(RLIMIT_FSIZE, &size) != 0) ::_exit(100);
    std::ostringstream out, err;
    int code = RunCli(args, out, err);
    std::string text = err.str();
    if (::write(pipeEnds[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(101);
    ::_exit(code);
  }
  ::close(pipeEnds[1]);
  ChildRun run;
  char buffer[512];
  // Reads until end of file, which comes only once the child exits, because the parent closed its
  // own write end just before.
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) run.err.append(buffer, n);
  ::close(pipeEnds[0]);
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.code = WEXITSTATUS(status);
  return run;
}

namespace {

void WriteAllTo(int fd, const char* data, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) ::_exit(101);
    done += static_cast<std::size_t>(n);
  }
}

// A stream buffer that hands every write to a pipe at once.
class PipeBuffer : public std::streambuf {
 public:
  explicit PipeBuffer(int fd) : fd_(fd) {}

 protected:
  // No put area is ever set, so every single character arrives here and is written at once; eof is
  // only a flush request and needs no write.
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    char ch = traits_type::to_char_type(c);
    WriteAllTo(fd_, &ch, 1);
    return c;
  }
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    WriteAllTo(fd_, data, static_cast<std::size_t>(size));
    return size;
  }

 private:
  int fd_;
};

}  // namespace

CliChild::CliChild(const std::vector<std::string>& args)
    : CliChild([args](std::ostream& out, std::ostream& err) { return RunCli(args, out, err); }) {}

CliChild::CliChild(const std::function<int(std::ostream& out, std::ostream& err)>& run) {
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(out[0]);
    ::close(err[0]);
    PipeBuffer outBuffer(out[1]), errBuffer(err[1]);
    std::ostream outStream(&outBuffer), errStream(&errBuffer);
    int code = run(outStream, errStream);
    ::_exit(code);
  }
  ::close(out[1]);
  ::close(err[1]);
  out_.fd = out[0];
  err_.fd = err[0];
}

CliChild::~CliChild() {
  if (pid_ > 0) Finish();
}

bool CliChild::ReadMore() {
  // poll skips negative descriptors, so ended streams drop out. EINTR counts as progress so
  // callers retry, while any other poll error stops reading. A read of 0 or an error closes that
  // stream.
  pollfd fds[2] = {{out_.fd, POLLIN, 0}, {err_.fd, POLLIN, 0}};
  Stream* streams[2] = {&out_, &err_};
  bool open = false;
  for (pollfd& fd : fds) open |= fd.fd >= 0;
  if (!open) return false;
  if (::poll(fds, 2, -1) < 0) return errno == EINTR;
  for (int i = 0; i < 2; ++i) {
    if (fds[i].fd < 0 || fds[i].revents == 0) continue;
    char buffer[4096];
    ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
    if (n > 0) {
      streams[i]->text.append(buffer, static_cast<std::size_t>(n));
    } else {
      ::close(fds[i].fd);
      streams[i]->fd = -1;
    }
  }
  return true;
}

bool CliChild::Await(Stream& stream, const std::string& text) {
  for (;;) {
    // Searching from awaited skips matches already taken: with "a1 a1" printed, two waits for "a1"
    // end at 2 and 5, and a third reads on or returns false.
    std::size_t found = stream.text.find(text, stream.awaited);
    if (found != std::string::npos) {
      stream.awaited = found + text.size();
      return true;
    }
    if (!ReadMore()) return false;
  }
}

ChildRun CliChild::Finish() {
  // Draining both pipes first lets a child blocked on a full pipe finish before wait4; pid_ = -1
  // afterwards keeps the destructor from waiting again.
  while (ReadMore()) {
  }
  ChildRun run;
  run.err = err_.text;
  run.out = out_.text;
  int status = 0;
  rusage usage{};
  if (::wait4(pid_, &status, 0, &usage) == pid_ && WIFEXITED(status)) run.code = WEXITSTATUS(status);
  run.peakKilobytes = usage.ru_maxrss;
  pid_ = -1;
  return run;
}

ChildGate::ChildGate() {
  int ends[2];
  if (::pipe(ends) != 0) return;
  read_ = ends[0];
  write_ = ends[1];
}

ChildGate::~ChildGate() {
  ::close(read_);
  ::close(write_);
}

// Consumes the byte, so one Open lets one Wait through, while Opened only looks. Each process
// holds write_ while the gate exists, so this read cannot end at end of file.
void ChildGate::Wait() const {
  char byte;
  while (::read(read_, &byte, 1) < 0 && errno == EINTR) {
  }
}

bool ChildGate::Opened() const {
  pollfd fd = {read_, POLLIN, 0};
  return ::poll(&fd, 1, 0) == 1;
}

void ChildGate::Open() const {
  char byte = 1;
  if (::write(write_, &byte, 1) != 1) throw std::runtime_error("cannot open the gate");
}

}  // namespace kestrova::testing
