#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/cp932.h"
#include "data/file_io.h"
#include "data/study_files.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

TEST(RowsText, JoinsCellsBySeparatorAndEndsEveryRow) {
  TextRows rows = {{"年", "", "+1.5"}, {}, {"全期間"}};
  EXPECT_EQ(RowsText(rows, "\t"), "年\t\t+1.5\n\n全期間\n");
  EXPECT_EQ(RowsText(rows, ",", "\r\n"), "年,,+1.5\r\n\r\n全期間\r\n");
  EXPECT_EQ(RowsText({}, ","), "");
}

// The year file is comma-separated CP932 with CR LF ends, and reads back as the rows written, empty
// cells included; a data directory without one has no rows.
TEST(HistoryYearFile, ReadsBackTheRowsWrittenInCp932) {
  testing::TempDir dir;
  EXPECT_TRUE(ReadHistoryYearFile(dir.path()).empty());
  TextRows rows = {{"年", "最初の日", "成功率(%)差"}, {"2024", "2024/05/27", ""}, {"全期間", "", "-0.30"}};
  ASSERT_TRUE(WriteHistoryYearFile(dir.path(), rows));
  EXPECT_EQ(ReadWholeFile(HistoryYearFilePath(dir.path())),
            EncodeCp932("年,最初の日,成功率(%)差\r\n2024,2024/05/27,\r\n全期間,,-0.30\r\n"));
  EXPECT_EQ(ReadHistoryYearFile(dir.path()), rows);
  EXPECT_FALSE(WriteHistoryYearFile(dir.path() + "missing/", rows));
}

}  // namespace
}  // namespace kestrova
