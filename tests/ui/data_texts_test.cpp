/*
 * Checks the whole status, progress and failure texts the user interface builds, so any change of
 * wording, separator or order fails a test.
 */
#include "ui/data_texts.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(DescribeData, TellsTheKindTheLastDayAndHowTheLastUpdateEnded) {
  UpdateRecord fetched{UpdateKind::kFetch, 20261211, "2026/12/14 19:31", true, ""};
  UpdateRecord failed{UpdateKind::kFetch, 20261211, "2026/12/15 19:30", false, "API キーが違います (…WXYZ)"};
  UpdateRecord imported{UpdateKind::kImport, 20261211, "2026/12/14 08:00", true, ""};
  struct Case {
    bool demo;
    std::optional<UpdateRecord> record;
    std::string text;
    bool failed;
  };
  const Case cases[] = {
      {true, std::nullopt, "デモ　最終日 2026/12/11", false},
      {true, fetched, "デモ　最終日 2026/12/11", false},
      {false, std::nullopt, "取り込み　最終日 2026/12/11", false},
      {false, imported, "取り込み　最終日 2026/12/11　更新 2026/12/14 08:00 成功", false},
      {false, fetched, "データサービス　最終日 2026/12/11　更新 2026/12/14 19:31 成功", false},
      {false, failed, "データサービス　最終日 2026/12/11　更新 2026/12/15 19:30 失敗: API キーが違います (…WXYZ)",
       true},
  };
  // Demo data ignores the update record; with no record only the kind and the last day show; a
  // failed update adds its message and sets failed.
  for (const Case& c : cases) {
    DataStatusText status = DescribeData(c.demo, 20261211, c.record);
    EXPECT_EQ(status.text, c.text);
    EXPECT_EQ(status.failed, c.failed);
  }
  // A last day of 0 leaves out the last-day part altogether.
  EXPECT_EQ(DescribeData(false, 0, std::nullopt).text, "取り込み");
}

TEST(WorkStepText, ShowsTheStepAndTheTimeLeftAtThePaceSoFar) {
  WorkStep import;
  import.files = 3;
  import.totalFiles = 10;
  import.rows = 120000;
  import.stocks = 1500;
  EXPECT_EQ(WorkStepText(import, 5), "読込中: ファイル 3/10　行 120000　銘柄 1500");
  WorkStep fetch;
  fetch.fetch = true;
  fetch.done = 4;
  fetch.left = 6;
  // The estimate matches the pace so far: 4 days in 20 seconds leave 6 × 5 = 30 seconds; in 100
  // seconds it is 6 × 25 = 150 seconds, shown as about 3 minutes.
  EXPECT_EQ(WorkStepText(fetch, 20), "取得中: 完了 4 日　残り 6 日　残り 約 30 秒");
  fetch.wait = 12.5;
  EXPECT_EQ(WorkStepText(fetch, 100), "取得中: 完了 4 日　残り 6 日　待ち 12.5 秒　残り 約 3 分");
  fetch.done = 0;
  // With no day done there is no pace, so no estimate is shown.
  EXPECT_EQ(WorkStepText(fetch, 100), "取得中: 完了 0 日　残り 6 日　待ち 12.5 秒");
  fetch.day = 20261211;
  EXPECT_EQ(WorkStepText(fetch, 100), "取得中: 2026/12/11　完了 0 日　残り 6 日　待ち 12.5 秒");
}

TEST(WorkFailureText, KeepsWhatTheCommandSaidWithoutItsNameOrItsSteps) {
  // The import step line is dropped, and each kept line ends in a newline.
  EXPECT_EQ(
      WorkFailureText({FormatImportStep(1, 2, 3, 4), "kestrova-cli import: /q/a.csv 3 行目: 終値が数ではありません",
                       "kestrova-cli fetch: 取得を中止しました", "一行"}),
      "/q/a.csv 3 行目: 終値が数ではありません\n取得を中止しました\n一行\n");
}

}  // namespace
}  // namespace kestrova
