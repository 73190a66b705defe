#include "data/user_folders.h"

namespace kestrova {

namespace {

bool IsAbsolute(const char* path) { return path && path[0] == '/'; }

// The folder `name` in `base`, as a path prefix, whether or not `base` ends in '/'.
std::string SubFolder(std::string base, const std::string& name) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/" + name + "/";
}

}  // namespace

std::string UserFolder(const char* baseVariable, const char* home, const std::string& underHome) {
  if (IsAbsolute(baseVariable)) return SubFolder(baseVariable, "kestrova");
  if (IsAbsolute(home)) return SubFolder(home, underHome + "/kestrova");
  return "";
}

}  // namespace kestrova
