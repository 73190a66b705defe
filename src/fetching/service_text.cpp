/*
 * Cleans text from the service before it reaches a message: each occurrence of the key becomes its
 * hint, and every control byte or DEL becomes a space.
 */
#include "fetching/service_text.h"

#include "fetching/api_key.h"

namespace kestrova {

std::string ServiceText::Clean(std::string_view text) const {
  std::string clean;
  clean.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // An empty key is never matched; otherwise it would match at every position.
    if (!key_.empty() && text.substr(i, key_.size()) == key_) {
      clean += keyHint();
      i += key_.size();
      continue;
    }
    unsigned char c = static_cast<unsigned char>(text[i++]);
    // Bytes from 128 up pass through unchanged, so UTF-8 text stays intact.
    clean += c < ' ' || c == 0x7f ? ' ' : static_cast<char>(c);
  }
  return clean;
}

std::string ServiceText::keyHint() const { return KeyHint(key_); }

}  // namespace kestrova
