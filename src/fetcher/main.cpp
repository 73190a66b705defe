// kestrova-fetch: kestrova-cli with the data service's client linked in. kestrova-cli hands every
// `fetch` over to it with the same command line, so that no other command loads libcurl and its TLS
// libraries.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "fetcher/fetch_command.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  int code = kestrova::RunCli(args, std::cout, std::cerr, kestrova::RunFetchCommand);
  std::cout.flush();
  return code;
}
