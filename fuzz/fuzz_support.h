#pragma once
// What the fuzz targets share: a scratch data directory for the files a target writes, and a check
// that stops the run when a reader breaks one of its promises.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrova::fuzz {

// A data directory (ending in '/') made once per process and removed when the process ends.
const std::string& ScratchDir();

// The fuzz input as a byte string.
std::string InputBytes(const uint8_t* data, std::size_t size);

// Writes `bytes` to `path`, creating its folders; aborts when the scratch directory cannot be written.
void PutFile(const std::string& path, const std::string& bytes);

// Aborts with `what` when `condition` is false, so that libFuzzer keeps the input.
void Require(bool condition, const char* what);

}  // namespace kestrova::fuzz
