#pragma once
// The words the data menu's windows show, without a window: the status line under the main window,
// a step of a running import or fetch, and why one failed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/update_record.h"
#include "data/work_steps.h"

namespace kestrova {

struct DataStatusText {
  std::string text;
  bool failed = false;  // the last update failed: shown in red
};

// "取り込み　最終日 2026/12/11　更新 2026/12/14 19:31 成功", with デモ or データサービス as the kind and
// "失敗: why" for a failed update; a demo market tells only its kind and last day.
DataStatusText DescribeData(bool demo, int32_t lastDay, const std::optional<UpdateRecord>& record);

// "読込中: ファイル 3/10　行 120000　銘柄 1500", or for a fetch "取得中: 完了 3 日　残り 10 日　待ち 1.5 秒
// 残り 約 2 分" (the time left from the pace so far, after `elapsedSeconds`).
std::string WorkStepText(const WorkStep& step, double elapsedSeconds);

// The lines a failed run said, without the program's name before each; progress lines left out.
std::string WorkFailureText(const std::vector<std::string>& lines);

}  // namespace kestrova
