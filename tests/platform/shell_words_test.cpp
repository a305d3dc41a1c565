// Shell words: a pasted command never runs what a folder's name holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/shell_words.h"

namespace ardeno::platform {
namespace {

TEST(ShellWordsTest, PlainTextStaysAndAnythingElseIsQuoted) {
  const struct {
    const char* text;
    const char* word;
  } cases[] = {
      {"/srv/study/Backup", "/srv/study/Backup"},
      {"P042", "P042"},
      {"", "''"},
      {"/srv/Mood Study", "'/srv/Mood Study'"},
      {"O'Neil; touch PWNED", "'O'\\''Neil; touch PWNED'"},
      {"$(reboot)", "'$(reboot)'"},
      {"a\nb", "'a\nb'"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShellWord(c.text), c.word) << c.text;
}

// The shell itself reads the word back as the text, running nothing.
TEST(ShellWordsTest, TheShellReadsTheWordBackWhole) {
  for (const std::string text : {"O'Neil; touch PWNED", "`id` $HOME \"x\" \\ *", "it's"}) {
    const std::string command = "printf %s " + ShellWord(text);
    FILE* shell = ::popen(command.c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::string read;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, shell)) > 0;) {
      read.append(buffer, n);
    }
    EXPECT_EQ(::pclose(shell), 0);
    EXPECT_EQ(read, text);
  }
}

}  // namespace
}  // namespace ardeno::platform
