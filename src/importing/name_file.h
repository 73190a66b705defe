#pragma once
// The names file: company names by code (UTF-8), from a CSV with Code and CoName or CompanyName, in
// UTF-8 or CP932; and the funds among them, where the listing gives the market or sector code.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/status.h"

namespace kestrova {

// A code that the names file lists more than once: its last row gives the name and whether it is a
// fund, as the latest row of a listing that grows by appending is the one in force.
struct RepeatedCode {
  int code = 0;
  long firstLine = 0, lastLine = 0;
};

// Adds each repeated code to `repeated` when it is given.
Status ReadNameFile(const std::string& path, std::map<int, std::string>& names, std::set<int>& funds,
                    std::vector<RepeatedCode>* repeated = nullptr);

}  // namespace kestrova
