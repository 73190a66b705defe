#pragma once
// Dialogs for tests: every box is recorded and answered from prepared answers.

#include <deque>
#include <string>
#include <vector>

#include "ui/platform/dialogs.h"

namespace kestrova::testing {

struct DialogCall {
  std::string text;  // the message or the prompt
  std::string title;
  MessageButtons buttons = MessageButtons::kOk;
  bool input = false;
  std::string preset;  // of an input box; the file offered by a file dialog
  bool file = false;
};

class ScriptedDialogs : public Dialogs {
 public:
  // Answers in order; a message box without a prepared answer is answered OK, an input box and a file
  // dialog with "" (cancelled).
  std::deque<bool> messageAnswers;
  std::deque<std::string> inputAnswers;
  std::deque<std::string> fileAnswers;
  std::deque<int> choiceAnswers;
  std::vector<DialogCall> calls;
  std::vector<std::vector<std::string>> choices;  // the items of every list offered

  bool MessageBox(const std::string& text, const std::string& title, MessageButtons buttons) override {
    calls.push_back({text, title, buttons, false, {}});
    if (messageAnswers.empty()) return true;
    bool answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
  }

  std::string InputBox(const std::string& prompt, const std::string& title, const std::string& preset) override {
    calls.push_back({prompt, title, MessageButtons::kOk, true, preset});
    return Next(inputAnswers);
  }

  std::string SaveFileName(const std::string& title, const std::string& suggested, const std::string& filter) override {
    calls.push_back({filter, title, MessageButtons::kOk, false, suggested, true});
    return Next(fileAnswers);
  }

  // Answered with the first item unless an answer was prepared.
  int ChooseItem(const std::string& prompt, const std::string& title, const std::vector<std::string>& items) override {
    calls.push_back({prompt, title, MessageButtons::kOk, true, {}});
    choices.push_back(items);
    if (choiceAnswers.empty()) return 0;
    int answer = choiceAnswers.front();
    choiceAnswers.pop_front();
    return answer;
  }

 private:
  static std::string Next(std::deque<std::string>& answers) {
    if (answers.empty()) return {};
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace kestrova::testing
