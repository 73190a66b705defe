/*
 * Builds the Japanese status and progress texts of the data menu, joining their parts with a
 * full-width space. DescribeData picks the kind word and adds the last day and the update's
 * result. WorkStepText formats import or fetch progress and estimates the time left from the pace
 * so far. WorkFailureText strips the program's prefix from a failed run's lines.
 */
#include "ui/data_texts.h"

#include <cmath>

#include "data/formats.h"

namespace kestrova {

namespace {

constexpr const char* kGap = "　";

std::string KindWord(bool demo, const std::optional<UpdateRecord>& record) {
  if (demo) return "デモ";
  if (record && record->kind == UpdateKind::kFetch) return "データサービス";
  return "取り込み";
}

std::string TimeLeft(const WorkStep& step, double elapsedSeconds) {
  // There is no estimate until at least one day is done and one is left.
  if (step.done <= 0 || step.left <= 0) return "";
  // 30 seconds for 3 days done with 10 left gives 100 seconds, shown as "約 2 分" (ceil of 100 /
  // 60); 45 seconds stays "約 45 秒".
  double seconds = elapsedSeconds / static_cast<double>(step.done) * static_cast<double>(step.left);
  if (seconds < 60)
    return std::string(kGap) + "残り 約 " + std::to_string(static_cast<long>(std::ceil(seconds))) + " 秒";
  return std::string(kGap) + "残り 約 " + std::to_string(static_cast<long>(std::ceil(seconds / 60))) + " 分";
}

}  // namespace

DataStatusText DescribeData(bool demo, int32_t lastDay, const std::optional<UpdateRecord>& record) {
  DataStatusText status;
  status.text = KindWord(demo, record);
  if (lastDay > 0) status.text += kGap + std::string("最終日 ") + FormatDateSlashes(lastDay);
  if (demo || !record) return status;
  status.text += kGap + std::string("更新 ") + record->time + (record->ok ? " 成功" : " 失敗");
  if (!record->ok) status.text += ": " + record->message;
  status.failed = !record->ok;
  return status;
}

std::string WorkStepText(const WorkStep& step, double elapsedSeconds) {
  if (!step.fetch) {
    return "読込中: ファイル " + std::to_string(step.files) + "/" + std::to_string(step.totalFiles) + kGap + "行 " +
           std::to_string(step.rows) + kGap + "銘柄 " + std::to_string(step.stocks);
  }
  std::string text = "取得中: ";
  if (step.day > 0) text += FormatDateSlashes(static_cast<int32_t>(step.day)) + kGap;
  text += "完了 " + std::to_string(step.done) + " 日" + kGap + "残り " + std::to_string(step.left) + " 日";
  if (step.wait > 0) text += kGap + std::string("待ち ") + FormatFixed(step.wait, 1) + " 秒";
  return text + TimeLeft(step, elapsedSeconds);
}

std::string WorkFailureText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (ParseWorkStep(line)) continue;
    // Only lines starting with "kestrova-cli" lose the text up to the first ": " ("kestrova-cli:
    // no file" becomes "no file"). Other lines are kept whole.
    std::size_t colon = line.rfind("kestrova-cli", 0) == 0 ? line.find(": ") : std::string::npos;
    text += (colon == std::string::npos ? line : line.substr(colon + 2)) + "\n";
  }
  return text;
}

}  // namespace kestrova
