/*
 * Passes the command line, without the program name, to RunCli and exits with its code, flushing
 * standard output first.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  int code = kestrova::RunCli(args, std::cout, std::cerr);
  std::cout.flush();
  return code;
}
