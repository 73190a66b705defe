#include "support/limited_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <sstream>

#include "cli/cli.h"

namespace kestrova::testing {

ChildRun RunCliWithFileSizeLimit(rlim_t limit, const std::vector<std::string>& args, bool killedAtLimit) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeEnds[0]);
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
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) run.err.append(buffer, n);
  ::close(pipeEnds[0]);
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.code = WEXITSTATUS(status);
  return run;
}

namespace {

void WriteAllTo(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) ::_exit(101);
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

std::string ReadAllFrom(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(fd);
  return text;
}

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
    std::ostringstream outText, errText;
    int code = run(outText, errText);
    WriteAllTo(err[1], errText.str());
    WriteAllTo(out[1], outText.str());
    ::_exit(code);
  }
  ::close(out[1]);
  ::close(err[1]);
  out_ = out[0];
  err_ = err[0];
}

CliChild::~CliChild() {
  if (pid_ > 0) Finish();
}

ChildRun CliChild::Finish() {
  ChildRun run;
  run.err = ReadAllFrom(err_);
  run.out = ReadAllFrom(out_);
  int status = 0;
  rusage usage{};
  if (::wait4(pid_, &status, 0, &usage) == pid_ && WIFEXITED(status)) run.code = WEXITSTATUS(status);
  run.peakKilobytes = usage.ru_maxrss;
  pid_ = -1;
  return run;
}

}  // namespace kestrova::testing
