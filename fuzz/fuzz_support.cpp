/*
 * Gives the fuzz targets one scratch directory per process and a check that aborts on a broken
 * promise.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "data/file_io.h"

namespace kestrova::fuzz {

namespace {

std::string MakeScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kestrova-fuzz-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in place, so pattern becomes the created directory's name.
  Require(mkdtemp(pattern.data()) != nullptr, "cannot create the scratch directory");
  return pattern + "/";
}

}  // namespace

const std::string& ScratchDir() {
  static const std::string dir = MakeScratchDir();
  // Static initialization registers the removal only once; its errors go to ec and are ignored.
  static const bool cleanup = std::atexit([] {
                                std::error_code ec;
                                std::filesystem::remove_all(ScratchDir(), ec);
                              }) == 0;
  (void)cleanup;
  return dir;
}

std::string InputBytes(const uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

void PutFile(const std::string& path, const std::string& bytes) {
  std::error_code ec;
  // A failure to create the folders is ignored here; the write that follows is what aborts.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  Require(WriteWholeFile(path, bytes), "cannot write a file in the scratch directory");
}

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace kestrova::fuzz
