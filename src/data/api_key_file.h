#pragma once
// The file that keeps the data service's API key for the fetch: one line that only its owner may
// read. The fetch reads it; the desktop program writes it from a masked field. No text shown to the
// user ever holds more of a key than its last four characters.

#include <string>

#include "data/status.h"

namespace kestrova {

constexpr const char* kApiKeyFileName = "jquants-api-key";

// The key file: "$XDG_CONFIG_HOME/kestrova/jquants-api-key", or under "$HOME/.config" when
// XDG_CONFIG_HOME is unset, empty or relative; "" when neither is absolute.
std::string ApiKeyFilePath(const char* xdgConfigHome, const char* home);

// A key goes into a request header: a control character or a blank in it could end the header.
bool IsApiKeyText(const std::string& key);

// Writes the key, without the blanks around it, to `path` readable and writable by its owner only
// (0600), creating its folder for the owner only; the old key stays until the new one is whole.
Status WriteApiKeyFile(const std::string& path, const std::string& key);

// What a message may show of a key: its last four characters after "…", or only "…" for a key of
// eight characters or fewer.
std::string KeyHint(const std::string& key);

// The hint of the key kept in `path`; "" when it holds none.
std::string StoredKeyHint(const std::string& path);

}  // namespace kestrova
