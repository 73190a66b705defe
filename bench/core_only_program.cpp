// core_only_program: the floor of `kestrova-cli --version`, a program that links the core libraries
// and nothing else, so that it loads only the C and C++ runtime, and prints one line.

#include <cstdio>

#include "data/formats.h"

int main() {
  std::printf("kestrova-cli %s\n", kestrova::FormatFixed(1.0, 1).c_str());
  return 0;
}
