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

}  // namespace kestrova::testing
