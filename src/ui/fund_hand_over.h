#pragma once
// Handing the result list over to one of the 50 numbered fund lists: two questions, then every row in
// display order into the fund's hand-over file.

#include <cstdint>
#include <vector>

#include "screening/result_list.h"
#include "ui/platform/dialogs.h"

namespace kestrova {

// Asks for the fund number (1-50) and the first slot (1-999); an answer outside, too large or cancelled
// ends at once. Writes the code and close of every row from that slot on, up to slot 999, and says
// "登録しました。" when every row was written; a row that cannot be written ends it silently.
void RegisterFundList(Dialogs& dialogs, int32_t searchDate, const std::vector<ResultRow>& rows);

}  // namespace kestrova
