#pragma once
// Where the programs keep `driver` and the fund hand-over files. Started from the desktop menu, a
// program runs in the user's home, where no `driver` lies; it then keeps them in its own per-user
// folder.

#include <string>

namespace kestrova {

// The per-user folder from the values of XDG_DATA_HOME and HOME (either may be null):
// "$XDG_DATA_HOME/kestrova/", or "$HOME/.local/share/kestrova/" when XDG_DATA_HOME is unset, empty or
// relative; "" when neither gives an absolute path.
std::string UserDataFolder(const char* xdgDataHome, const char* home);

// The folder of `driver` as a path prefix: "" (the working directory) when the working directory
// holds a `driver`, else the per-user folder of this process's environment.
std::string FindDriverFolder();

}  // namespace kestrova
