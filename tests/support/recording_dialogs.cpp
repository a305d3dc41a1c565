// A message-box stand-in that records and answers from a queue.
#include "tests/support/recording_dialogs.h"

namespace ardeno::testing {

// Answers a box at once and keeps it together with its answer: a YesNoCancel box takes the oldest
// queued answer, while other boxes get Ok and leave the queue alone.
platform::Answer RecordingDialogs::Show(const std::string& text, platform::Buttons buttons,
                                        const std::string& title) {
  platform::Answer answer = platform::Answer::Ok;
  if (buttons == platform::Buttons::YesNoCancel) {
    answer = platform::Answer::Cancel;
    if (!answers_.empty()) {
      answer = answers_.front();
      answers_.pop_front();
    }
  }
  boxes_.push_back({text, buttons, title, answer});
  return answer;
}

// Appends, so answers left from an earlier call are still given first.
void RecordingDialogs::QueueAnswers(std::initializer_list<platform::Answer> answers) {
  answers_.insert(answers_.end(), answers);
}

std::vector<std::string> RecordingDialogs::Texts() const {
  std::vector<std::string> texts;
  for (const RecordedBox& box : boxes_) texts.push_back(box.text);
  return texts;
}

}  // namespace ardeno::testing
