/*
 * Tests MemoryStore, which keeps files in memory under path strings and supports whole reads,
 * range reads, size, writes and Clear. Disk() is the store that reaches the real file system.
 * Separate stores share no files, and neither store sees the other's. Storage lies in blocks of
 * kLargePageBytes, and the last test fills and rewrites several of them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <thread>

#include "data/large_pages.h"
#include "data/memory_store.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

TEST(MemoryStore, HoldsItsFilesApartFromTheDiskAndFromOtherStores) {
  testing::TempDir disk;
  std::string path = disk.path() + "d/1/d1301";
  MemoryStore store;
  EXPECT_EQ(store.Read(path), std::nullopt);
  // Even after MakeFoldersFor, no folder appears on disk, as the check on "d" further down
  // confirms.
  store.MakeFoldersFor(path);
  std::thread writer([&store, &path] { EXPECT_TRUE(store.Write(path, "0123456789")); });
  writer.join();
  EXPECT_EQ(store.Read(path), "0123456789");
  struct Range {
    std::size_t offset, length;
    const char* bytes;
  };
  for (Range range : {Range{4, 3, "456"}, Range{8, 5, "89"}, Range{20, 5, ""}}) {
    EXPECT_EQ(store.ReadRange(path, range.offset, range.length), range.bytes) << range.offset;
    char buffer[8] = {};
    // ReadRangeInto returns the count of bytes copied, clipped at the file's end. The buffer
    // starts zeroed so EXPECT_STREQ can read it as text.
    EXPECT_EQ(store.ReadRangeInto(path, range.offset, buffer, range.length), std::strlen(range.bytes));
    EXPECT_STREQ(buffer, range.bytes) << range.offset;
  }
  char buffer[4];
  EXPECT_EQ(store.ReadRangeInto(path + "x", 0, buffer, sizeof buffer), std::nullopt);
  EXPECT_EQ(store.Size(path), 10u);
  EXPECT_TRUE(store.Write(path, "new"));
  EXPECT_EQ(store.Read(path), "new");
  MemoryStore other;
  EXPECT_EQ(other.Read(path), std::nullopt);
  EXPECT_EQ(Disk().Read(path), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(disk.path() + "d"));
  // The disk store reaches the disk.
  EXPECT_TRUE(Disk().Write(disk.path() + "file", "on disk"));
  EXPECT_EQ(Disk().Read(disk.path() + "file"), "on disk");
  // The range is limited by the 4-byte buffer, so from offset 3 of "on disk" only "disk" comes
  // back.
  EXPECT_EQ(Disk().ReadRangeInto(disk.path() + "file", 3, buffer, sizeof buffer), 4u);
  EXPECT_EQ(std::string(buffer, 4), "disk");
  EXPECT_EQ(Disk().ReadRangeInto(disk.path() + "none", 0, buffer, sizeof buffer), std::nullopt);
  EXPECT_EQ(store.Read(disk.path() + "file"), std::nullopt);
}

TEST(MemoryStore, ClearedFilesAreGoneAndTheirRoomHoldsOnlyTheNextBytes) {
  MemoryStore store;
  ASSERT_TRUE(store.Write("date.day", "0123456789"));
  store.Clear();
  EXPECT_EQ(store.Read("date.day"), std::nullopt);
  EXPECT_EQ(store.Size("date.day"), std::nullopt);
  EXPECT_EQ(store.ReadRange("date.day", 0, 3), std::nullopt);
  // A longer write after Clear, then a shorter one to the same path: the size follows the last
  // write, not the room it lies in.
  EXPECT_TRUE(store.Write("date.day", "again"));
  EXPECT_TRUE(store.Write("date.day", "ag"));
  EXPECT_EQ(store.Read("date.day"), "ag");
  EXPECT_EQ(store.Size("date.day"), 2u);
}

// Files that do not fit in what is left of a block, and one larger than a block, each keep their
// bytes while the others are written and rewritten.
TEST(MemoryStore, KeepsEveryFileWholeAcrossBlocks) {
  MemoryStore store;
  // "b" is half a block and cannot fit after "a"'s three quarters, so it starts a new block. "c"
  // is larger than two blocks.
  std::vector<std::pair<std::string, std::string>> files = {
      {"a", std::string(kLargePageBytes * 3 / 4, 'a')},
      {"b", std::string(kLargePageBytes / 2, 'b')},
      {"c", std::string(kLargePageBytes * 2 + 1, 'c')},
      {"d", std::string(100, 'd')},
  };
  for (const auto& [path, bytes] : files) ASSERT_TRUE(store.Write(path, bytes));
  // Growing "b" by one byte needs new room, while "d" shrinks and stays in place.
  files[1].second = std::string(kLargePageBytes / 2 + 1, 'B');  // longer: room of its own
  files[3].second = "D";                                        // shorter: in its old room
  for (const auto& [path, bytes] : {files[1], files[3]}) ASSERT_TRUE(store.Write(path, bytes));
  // Comparing with == inside EXPECT_TRUE reports a mismatch without printing the multi-block
  // contents.
  for (const auto& [path, bytes] : files) EXPECT_TRUE(store.Read(path) == bytes) << path;
}

}  // namespace
}  // namespace kestrova
