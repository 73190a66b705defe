#pragma once
// The one gate for what the data service sends: every text of an answer passes through it before it
// reaches a message, a log or a file. Control characters become blanks (a terminal could take them
// as commands, and a line end would split a line of a written file), and the API key, wherever the
// service echoes it, becomes the hint that messages may show.

#include <string>
#include <string_view>
#include <utility>

namespace kestrova {

class ServiceText {
 public:
  // `key` is the API key that the requests carry; "" masks nothing.
  explicit ServiceText(std::string key) : key_(std::move(key)) {}

  std::string Clean(std::string_view text) const;
  // What a message may show of the key.
  std::string keyHint() const;

 private:
  std::string key_;
};

}  // namespace kestrova
