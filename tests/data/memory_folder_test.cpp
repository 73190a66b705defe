/*
 * MemoryFolder gives a path prefix beginning with a NUL character. The ordinary file functions
 * send paths under it to memory instead of the disk, from any thread, until Clear or the folder's
 * end.
 */
#include <gtest/gtest.h>

#include <thread>

#include "data/file_io.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

TEST(MemoryFolder, HoldsItsFilesApartFromTheDiskUntilItGoes) {
  std::string path;
  {
    MemoryFolder folder;
    path = folder.path() + "d/1/d1301";
    // No disk path can start with '\0', so the prefix cannot collide with a real file.
    EXPECT_EQ(folder.path().front(), '\0');
    EXPECT_EQ(ReadWholeFile(path), std::nullopt);
    std::thread writer([&path] { EXPECT_TRUE(WriteWholeFile(path, "0123456789")); });
    writer.join();
    EXPECT_EQ(ReadWholeFile(path), "0123456789");
    EXPECT_EQ(ReadFileRange(path, 4, 3), "456");
    // A range running past the end is clipped, and one starting past it gives an empty string
    // rather than nullopt.
    EXPECT_EQ(ReadFileRange(path, 8, 5), "89");
    EXPECT_EQ(ReadFileRange(path, 20, 5), "");
    EXPECT_EQ(ReadableFileSize(path), 10u);
    EXPECT_TRUE(ReplaceFile(path, "new"));
    EXPECT_EQ(ReadWholeFile(path), "new");
    MemoryFolder other;
    EXPECT_NE(other.path(), folder.path());
    EXPECT_EQ(ReadWholeFile(other.path() + "d/1/d1301"), std::nullopt);
    folder.Clear();
    EXPECT_EQ(ReadWholeFile(path), std::nullopt);
    EXPECT_EQ(ReadableFileSize(path), std::nullopt);
    EXPECT_EQ(ReadFileRange(path, 0, 3), std::nullopt);
    // A file written again in the room of a longer one holds its own bytes only.
    EXPECT_TRUE(WriteWholeFile(path, "again"));
    EXPECT_TRUE(WriteWholeFile(path, "ag"));
    EXPECT_EQ(ReadWholeFile(path), "ag");
    EXPECT_EQ(ReadableFileSize(path), 2u);
  }
  // Gone with its folder; no disk path reaches it.
  EXPECT_EQ(ReadWholeFile(path), std::nullopt);
  // Once the folder is gone, writes under its prefix fail instead of reaching the disk.
  EXPECT_FALSE(WriteWholeFile(path, "x"));
  testing::TempDir disk;
  EXPECT_TRUE(WriteWholeFile(disk.path() + "file", "on disk"));
  EXPECT_EQ(ReadWholeFile(disk.path() + "file"), "on disk");
}

}  // namespace
}  // namespace kestrova
