// Unattended message boxes: scripted answers and the dialog log.
#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ardeno::platform {
namespace {

// The tests steer ConsoleDialogs through the environment: ARDENO_ANSWERS holds the replies and
// ARDENO_DIALOG_LOG names the log. The log's name contains the process number, so test processes
// running side by side do not share it. TearDown unsets both variables, or one test's answers
// would reach the next.
class UnattendedDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = std::filesystem::temp_directory_path() /
           ("dialogs-" + std::to_string(::getpid()) + ".jsonl");
    std::filesystem::remove(log_);
    setenv("ARDENO_DIALOG_LOG", log_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ARDENO_DIALOG_LOG");
    unsetenv("ARDENO_ANSWERS");
    std::filesystem::remove(log_);
  }
  std::string Log() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::filesystem::path log_;
};

TEST_F(UnattendedDialogsTest, QuestionsTakeScriptedAnswersInOrderThenCancel) {
  // The space before "no" is ignored. The Ok box uses up no answer, so "yes" is still there for
  // Q1. The scripted cancel does not end the list, as Q4 shows; Q5 finds it empty.
  setenv("ARDENO_ANSWERS", "yes, no,cancel,yes", 1);
  ConsoleDialogs dialogs;
  EXPECT_EQ(dialogs.Show("Notice", Buttons::Ok), Answer::Ok);
  EXPECT_EQ(dialogs.Show("Q1", Buttons::YesNoCancel), Answer::Yes);
  EXPECT_EQ(dialogs.Show("Q2", Buttons::YesNoCancel), Answer::No);
  EXPECT_EQ(dialogs.Show("Q3", Buttons::YesNoCancel), Answer::Cancel);
  EXPECT_EQ(dialogs.Show("Q4", Buttons::YesNoCancel), Answer::Yes);
  EXPECT_EQ(dialogs.Show("Q5", Buttons::YesNoCancel), Answer::Cancel);
}

TEST_F(UnattendedDialogsTest, WithoutAnswersAQuestionIsCancelled) {
  ConsoleDialogs dialogs;
  EXPECT_EQ(dialogs.Show("Update?", Buttons::YesNoCancel), Answer::Cancel);
}

TEST_F(UnattendedDialogsTest, EveryBoxIsOneJsonLineWithItsExactText) {
  setenv("ARDENO_ANSWERS", "no", 1);
  ConsoleDialogs dialogs;
  dialogs.Show("Hotsync not detected ", Buttons::Ok);
  dialogs.Show("Say \"yes\"\\no\r\n", Buttons::YesNoCancel, "Information");
  // The text is kept exactly, trailing space included, while the line break inside it is escaped,
  // so one box stays one line. A box without a title logs an empty one.
  EXPECT_EQ(Log(),
            "{\"text\": \"Hotsync not detected \", \"buttons\": \"ok\", \"title\": \"\", "
            "\"answer\": \"ok\"}\n"
            "{\"text\": \"Say \\\"yes\\\"\\\\no\\r\\n\", \"buttons\": \"yesnocancel\", "
            "\"title\": \"Information\", \"answer\": \"no\"}\n");
}

}  // namespace
}  // namespace ardeno::platform
