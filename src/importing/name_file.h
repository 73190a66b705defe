#pragma once
// The names file: company names by code (UTF-8), from a CSV with Code and CoName or CompanyName, in
// UTF-8 or CP932; and the funds among them, where the listing gives the market or sector code.

#include <map>
#include <set>
#include <string>

#include "data/status.h"

namespace kestrova {

Status ReadNameFile(const std::string& path, std::map<int, std::string>& names, std::set<int>& funds);

}  // namespace kestrova
