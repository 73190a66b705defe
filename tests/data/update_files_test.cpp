// The small files around a data directory's updates: the record of the last update kept beside
// the directory, the steps a running import or fetch prints, and the API key file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "data/api_key_file.h"
#include "data/file_io.h"
#include "data/update_record.h"
#include "data/work_steps.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

TEST(UpdateRecord, IsKeptBesideTheDirectoryAndReadBackAsWritten) {
  // The record lies beside the directory, not inside it: the trailing slash, if any, is dropped
  // and ".update" is added, so both spellings give one path.
  EXPECT_EQ(UpdateRecordPath("/x/market/"), "/x/market.update");
  EXPECT_EQ(UpdateRecordPath("/x/market"), "/x/market.update");
  const UpdateRecord records[] = {
      {UpdateKind::kFetch, 20261211, "2026/12/14 19:31", true, ""},
      {UpdateKind::kImport, 0, "2026/12/15 19:30", false, "/q/a.csv 3 行目: 終値が数ではありません"},
  };
  for (const UpdateRecord& record : records) {
    std::optional<UpdateRecord> read = ParseUpdateRecord(FormatUpdateRecord(record));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->kind, record.kind);
    EXPECT_EQ(read->lastDay, record.lastDay);
    EXPECT_EQ(read->time, record.time);
    EXPECT_EQ(read->ok, record.ok);
    EXPECT_EQ(read->message, record.message);
  }
  // Each text is refused: empty, with no outcome line, with an unknown kind, or with an outcome
  // other than the two written.
  for (const char* text : {"", "kind=fetch\n", "kind=other\noutcome=ok\n", "kind=import\noutcome=maybe\n"}) {
    EXPECT_FALSE(ParseUpdateRecord(text)) << text;
  }
}

TEST(UpdateRecord, AMessageOfSeveralLinesIsKeptOnOneAndAMissingDirectoryHasNoLastDay) {
  testing::TempDir dir;
  // The market directory is never created, so the record is written beside a directory that does
  // not exist, and with no data to read its last day stays 0.
  RecordUpdate(dir.path() + "market/", UpdateKind::kImport, false, "first\nsecond");
  std::optional<UpdateRecord> read = ReadUpdateRecord(dir.path() + "market/");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->message, "first second");
  EXPECT_EQ(read->lastDay, 0);
  // The time is taken when the update is recorded, so only its width is checked against the
  // 16-character form used above.
  EXPECT_EQ(read->time.size(), std::string("2026/12/14 19:31").size());
}

TEST(WorkSteps, ReadBackWhatTheyPrintAndNothingElse) {
  EXPECT_EQ(ParseWorkStep(FormatImportStep(3, 10, 120000, 1500)),
            (WorkStep{.files = 3, .totalFiles = 10, .rows = 120000, .stocks = 1500}));
  EXPECT_EQ(ParseWorkStep(FormatFetchStep(4, 6, 1.5, 20261211)),
            (WorkStep{.fetch = true, .done = 4, .left = 6, .wait = 1.5, .day = 20261211}));
  // Refused in turn: an empty line, a bare tag, an import step cut short, an error message line, a
  // fetch count that is not a number, and a fetch step without its day.
  for (const char* line : {"", "progress", "progress import files 3", "kestrova-cli import: a.csv 3 行目: x",
                           "progress fetch done x left 1 wait 0.0 day 0", "progress fetch done 1 left 1 wait 0.0"}) {
    EXPECT_FALSE(ParseWorkStep(line)) << line;
  }
}

TEST(ApiKeyFile, IsWrittenForItsOwnerOnlyAndShownByItsLastFourCharacters) {
  testing::TempDir dir;
  std::string path = dir.path() + "config/kestrova/jquants-api-key";
  EXPECT_EQ(StoredKeyHint(path), "");
  // The blanks around the key are trimmed and a single newline ends the stored file; the missing
  // config folders are created on the way.
  ASSERT_TRUE(WriteApiKeyFile(path, "  kq-0123456789abcdefWXYZ\n"));
  EXPECT_EQ(ReadWholeFile(path), "kq-0123456789abcdefWXYZ\n");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // Only the permission bits are compared: the key file is readable and writable by its owner
  // alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((dir.path() + "config/kestrova").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(StoredKeyHint(path), "…WXYZ");
  // A key holding a blank, or an empty key, is refused, and the stored key below is left exactly
  // as it was.
  EXPECT_FALSE(WriteApiKeyFile(path, "two words"));
  EXPECT_FALSE(WriteApiKeyFile(path, ""));
  EXPECT_EQ(ReadWholeFile(path), "kq-0123456789abcdefWXYZ\n");
}

}  // namespace
}  // namespace kestrova
