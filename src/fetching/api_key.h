#pragma once
// The service's API key, handled as carefully as a private key: read from the environment or from a
// file that only its owner may read, sent in a request header and nowhere else. No message ever
// holds more of it than its last four characters.

#include <string>

#include "data/api_key_file.h"
#include "data/status.h"

namespace kestrova {

// The key from `fromEnvironment` when it is set and not empty, else from `keyFile`. The file must be
// a regular file of the user running the program that neither its group nor others can read; a
// wider file is refused with the chmod that fixes it. Surrounding blanks and line ends are dropped;
// a key must be printable ASCII without blanks.
Status ReadApiKey(const char* fromEnvironment, const std::string& keyFile, std::string& key);

// While it lives, the process leaves no core file and no other process of the user can read its
// memory: the key is in it. What was in force before comes back at its end.
class CoreDumpsOff {
 public:
  CoreDumpsOff();
  ~CoreDumpsOff();
  CoreDumpsOff(const CoreDumpsOff&) = delete;
  CoreDumpsOff& operator=(const CoreDumpsOff&) = delete;

 private:
  int dumpable_;
  unsigned long coreLimit_;  // the soft limit of core files: lowering the hard one could not be undone
};

}  // namespace kestrova
