/*
 * Marks a data directory as the generated demo and checks that mark later. The mark file holds a
 * fixed heading and a 64-bit FNV-1a hash of the daily calendar and of the rising and falling
 * series files, in that order, written as 16 hex digits. The mark must therefore be written after
 * those files.
 */
#include "demo/demo_mark.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "data/bar_series.h"
#include "data/calendar.h"
#include "data/file_io.h"
#include "data/workspace.h"
#include "market/codes.h"

namespace kestrova {

namespace {

constexpr int kMarkedSeries[] = {kRisingCode, kFallingCode};
constexpr char kMarkHeading[] = "このフォルダは kestrova が生成したデモ市場（模擬データ）です。\n";

void AddBytes(uint64_t& hash, const std::string& bytes) {
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;  // 64-bit FNV-1a
  }
}

// The fingerprint line of the files as they are; nothing when one of them cannot be read.
std::optional<std::string> Fingerprint(const std::string& dataDir) {
  // This is the hash's starting value. The bytes of all the files go into one hash, with no
  // separator between files.
  uint64_t hash = 14695981039346656037ull;
  std::vector<std::string> paths = {dataDir + CalendarFileName(kDaily)};
  for (int code : kMarkedSeries) paths.push_back(PriceFilePath(dataDir, kDaily, code));
  for (const std::string& path : paths) {
    std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) return std::nullopt;
    AddBytes(hash, *bytes);
  }
  char line[32];
  std::snprintf(line, sizeof line, "%016llx\n", static_cast<unsigned long long>(hash));
  return std::string(line);
}

}  // namespace

Status WriteDemoMark(const std::string& dataDir) {
  std::optional<std::string> fingerprint = Fingerprint(dataDir);
  std::string path = dataDir + kDemoMarkFile;
  if (!fingerprint || !WriteWholeFile(path, kMarkHeading + *fingerprint)) {
    return Status::Fail("ファイルに書き込めません: " + path);
  }
  return Status::Ok();
}

bool IsDemoMarket(const std::string& dataDir) {
  std::optional<std::string> mark = ReadWholeFile(dataDir + kDemoMarkFile);
  if (!mark) return false;
  std::optional<std::string> fingerprint = Fingerprint(dataDir);
  // The whole text must match, so a changed heading or any rewritten file means the directory is
  // not taken for the demo.
  return fingerprint && *mark == kMarkHeading + *fingerprint;
}

}  // namespace kestrova
