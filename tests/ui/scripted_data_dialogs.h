#pragma once
// The data menu's forms for tests: every form records what it was offered and gives a prepared
// answer; a form without one is cancelled.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/platform/data_dialogs.h"

namespace kestrova::testing {

class ScriptedDataDialogs : public DataDialogs {
 public:
  std::deque<std::string> folderAnswers;
  std::deque<FetchRequest> fetchAnswers;
  std::deque<ImportRequest> importAnswers;
  std::vector<FetchRequest> fetchPresets;
  std::vector<ImportRequest> importPresets;

  std::string ChooseFolder(const std::string&, const std::string&) override { return Next(folderAnswers).value_or(""); }
  std::optional<FetchRequest> AskFetch(const FetchRequest& preset) override {
    fetchPresets.push_back(preset);
    return Next(fetchAnswers);
  }
  std::optional<ImportRequest> AskImport(const ImportRequest& preset) override {
    importPresets.push_back(preset);
    return Next(importAnswers);
  }

 private:
  template <typename Answer>
  static std::optional<Answer> Next(std::deque<Answer>& answers) {
    if (answers.empty()) return std::nullopt;
    Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace kestrova::testing
