#pragma once
// A fresh directory for one test, removed with everything in it when the test ends.

#include <string>

namespace kestrova::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory as a data-directory prefix, ending in '/'.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Changes the current directory for the lifetime of the object.
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::string& dir);
  ~ScopedCurrentDir();
  ScopedCurrentDir(const ScopedCurrentDir&) = delete;
  ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

 private:
  std::string previous_;
};

}  // namespace kestrova::testing
