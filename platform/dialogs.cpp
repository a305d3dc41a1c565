// Message boxes on a terminal, or answered from ARDENO_ANSWERS when unattended.
#include "platform/dialogs.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <vector>

#include "platform/json_text.h"
#include "platform/palm_file_io.h"
#include "platform/secret_mask.h"

namespace ardeno::platform {

namespace {

// Shows a message box as text on standard error and gets its answer from the terminal or, without
// one, from a comma-separated list in the environment. Show masks the text first, then picks the
// source, and records text and answer as one JSON line before it returns. The list is split afresh
// for each unattended yes/no/cancel box, and answers_used_ carries the position between boxes.
// Blanks around an item are dropped, and an empty item keeps its place: "yes,,no" gives three
// answers.
std::vector<std::string> ScriptedAnswers() {
  std::vector<std::string> answers;
  const char* list = std::getenv("ARDENO_ANSWERS");
  if (!list) return answers;
  std::stringstream stream(list);
  std::string item;
  while (std::getline(stream, item, ',')) {
    const auto first = item.find_first_not_of(" \t");
    const auto last = item.find_last_not_of(" \t");
    answers.push_back(first == std::string::npos ? "" : item.substr(first, last - first + 1));
  }
  return answers;
}

// Matching is exact and in lower case; any other word, an empty one included, means Cancel.
Answer ParseAnswer(const std::string& word) {
  if (word == "yes" || word == "y") return Answer::Yes;
  if (word == "no" || word == "n") return Answer::No;
  return Answer::Cancel;
}

Answer AskOnTerminal(const std::string& text, Buttons buttons, const std::string& title) {
  std::cerr << "\n[" << (title.empty() ? "ArdenoSync" : title) << "] " << text << "\n";
  if (buttons == Buttons::Ok) {
    std::cerr << "(press Enter) " << std::flush;
    std::string ignored;
    std::getline(std::cin, ignored);
    return Answer::Ok;
  }
  for (;;) {
    std::cerr << "[y]es / [n]o / [c]ancel? " << std::flush;
    std::string line;
    // End of input counts as Cancel; without this the loop would prompt forever.
    if (!std::getline(std::cin, line)) return Answer::Cancel;
    if (line == "y" || line == "yes") return Answer::Yes;
    if (line == "n" || line == "no") return Answer::No;
    if (line == "c" || line == "cancel") return Answer::Cancel;
  }
}

void AppendToDialogLog(const std::string& text, Buttons buttons, const std::string& title,
                       Answer answer) {
  const char* path = std::getenv("ARDENO_DIALOG_LOG");
  if (!path || !*path) return;
  const std::string line = "{\"text\": " + JsonString(text) + ", \"buttons\": \"" +
                           (buttons == Buttons::Ok ? "ok" : "yesnocancel") +
                           "\", \"title\": " + JsonString(title) + ", \"answer\": \"" +
                           AnswerName(answer) + "\"}\n";
  // A failed append costs only the record: it is reported, and Show still returns the answer.
  try {
    AppendFileBytes(path, Bytes(line.begin(), line.end()));
  } catch (const std::exception& failure) {
    std::cerr << "ardeno: the message box was not recorded: " << failure.what() << "\n";
  }
}

}  // namespace

const char* AnswerName(Answer answer) {
  switch (answer) {
    case Answer::Ok: return "ok";
    case Answer::Yes: return "yes";
    case Answer::No: return "no";
    case Answer::Cancel: return "cancel";
  }
  return "cancel";
}

Answer ConsoleDialogs::Show(const std::string& shownText, Buttons buttons,
                            const std::string& title) {
  const std::string text = MaskSecrets(shownText);
  Answer answer = Answer::Ok;
  // Both must be terminals, since questions go to standard error and replies come from standard
  // input.
  if (isatty(STDIN_FILENO) && isatty(STDERR_FILENO)) {
    answer = AskOnTerminal(text, buttons, title);
  } else {
    std::cerr << text << "\n";
    if (buttons == Buttons::YesNoCancel) {
      const std::vector<std::string> answers = ScriptedAnswers();
      // A list that is unset or used up yields Cancel: with "yes,no" the third question gets
      // Cancel. Ok boxes use up no answer.
      answer = answers_used_ < answers.size() ? ParseAnswer(answers[answers_used_]) : Answer::Cancel;
      ++answers_used_;
    }
  }
  AppendToDialogLog(text, buttons, title, answer);
  return answer;
}

}  // namespace ardeno::platform
