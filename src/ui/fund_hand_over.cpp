/*
 * Hands the result list to one fund's file after two questions. AskNumber turns each answer into a
 * whole number and refuses anything outside its range, so a cancelled, non-numeric or out-of-range
 * answer ends RegisterFundList before anything is written. The rows then go, in list order, to the
 * fund writer with the search date, and only its kWritten outcome brings the closing message.
 */
#include "ui/fund_hand_over.h"

#include <optional>
#include <string>

#include "data/fund_file.h"

namespace kestrova {

namespace {

const char* const kFundTitle = "マイファンドへ登録";

// The answer as a whole number within first..last; nothing for any other answer.
std::optional<int> AskNumber(Dialogs& dialogs, const std::string& prompt, const std::string& title,
                             const std::string& preset, int first, int last) {
  std::optional<int> number = AnswerToInteger(dialogs.InputBox(prompt, title, preset));
  if (!number || *number < first || *number > last) return std::nullopt;
  return number;
}

std::string SlotPrompt(int fund) {
  return "マイファンド" + std::to_string(fund) + "番の何番目から登録しますか？(1-999)";
}

}  // namespace

void RegisterFundList(Dialogs& dialogs, int32_t searchDate, const std::vector<ResultRow>& rows) {
  std::optional<int> fund = AskNumber(dialogs, "マイファンドへ登録します。ファンド番号を入力して下さい。(1-50)",
                                      kFundTitle, "50", 1, kFundCount);
  if (!fund) return;
  std::optional<int> slot = AskNumber(dialogs, SlotPrompt(*fund), "何番目からの書き込み", "1", 1, kFundSlots);
  if (!slot) return;
  std::vector<FundRow> fundRows;
  fundRows.reserve(rows.size());
  // Only cells 1 and 3 of each row are kept.
  for (const ResultRow& row : rows) fundRows.push_back({row[1], row[3]});
  if (WriteFundRecords(FundFilePath(*fund), *slot, searchDate, fundRows) != FundWriteOutcome::kWritten) return;
  dialogs.MessageBox("登録しました。", kFundTitle, MessageButtons::kOk);
}

}  // namespace kestrova
