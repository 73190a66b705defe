#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kestrova {

// Replaces this process by the fetch program with the same command line (`args`, without the
// program name). The fetch program lies in ../libexec/kestrova/ from this program's folder, in the
// build tree as once installed. Returns only when it cannot be started, with a message on `err`.
int HandOverToFetchProgram(const std::vector<std::string>& args, std::ostream& err);

}  // namespace kestrova
