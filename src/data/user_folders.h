#pragma once
// The per-user folders of the programs, after the freedesktop base-directory rules: a variable such
// as XDG_DATA_HOME names the base when it holds an absolute path, else a folder under HOME does.

#include <string>

namespace kestrova {

// "$base/kestrova/" from the value of the base variable, or "$home/<underHome>/kestrova/" when that
// value is unset, empty or relative; "" when neither gives an absolute path. Either value may be null.
std::string UserFolder(const char* baseVariable, const char* home, const std::string& underHome);

}  // namespace kestrova
