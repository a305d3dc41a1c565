// Message boxes: the few questions and error notices a run shows its user.
#pragma once

#include <string>

namespace ardeno::platform {

enum class Buttons { Ok, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Shows text and waits for the answer; an empty title means the application's own.
  virtual Answer Show(const std::string& text, Buttons buttons, const std::string& title = "") = 0;
};

// The real boxes: a terminal prompt when one is attached, otherwise answers from
// ARDENO_ANSWERS (default Cancel); every box is also appended to ARDENO_DIALOG_LOG.
class ConsoleDialogs : public Dialogs {
 public:
  Answer Show(const std::string& text, Buttons buttons, const std::string& title = "") override;

 private:
  std::size_t answers_used_ = 0;
};

const char* AnswerName(Answer answer);

}  // namespace ardeno::platform
