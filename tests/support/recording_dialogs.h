// A message-box stand-in for tests: records every box shown and answers
// questions from a queue (Cancel once the queue is empty, as an unattended run).
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace ardeno::testing {

struct RecordedBox {
  std::string text;
  platform::Buttons buttons = platform::Buttons::Ok;
  std::string title;
  platform::Answer answer = platform::Answer::Ok;
};

class RecordingDialogs : public platform::Dialogs {
 public:
  platform::Answer Show(const std::string& text, platform::Buttons buttons,
                        const std::string& title = "") override;

  // The answers for the coming Yes/No/Cancel questions, in order. OK boxes take none.
  void QueueAnswers(std::initializer_list<platform::Answer> answers);

  const std::vector<RecordedBox>& boxes() const { return boxes_; }
  // The texts of the boxes shown, in order.
  std::vector<std::string> Texts() const;
  void Clear() { boxes_.clear(); }

 private:
  std::vector<RecordedBox> boxes_;
  std::deque<platform::Answer> answers_;
};

}  // namespace ardeno::testing
