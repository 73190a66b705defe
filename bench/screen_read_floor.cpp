// screen_read_floor DATA_DIR MARKET: the floor program of `kestrova-cli screen`, reading the files
// that the command reads in the same order (MARKET 1 when the day's phase check loads series 1004,
// 0 on a breadth V-bottom day), and printing the number of listed stocks.

#include <cstdio>
#include <string>

#include "screen_floor.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: screen_read_floor DATA_DIR MARKET\n", stderr);
    return 2;
  }
  std::printf("%d\n", kestrova::ReadScreenFiles(argv[1], std::string(argv[2]) == "1"));
  return 0;
}
