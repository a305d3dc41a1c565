// The one rule for study database passwords: what the settings file can give
// back unchanged, and a minimum length in characters rather than bytes.
#include "platform/password_rule.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ardeno::platform {
namespace {

TEST(PasswordRuleTest, OnlyWhatTheSettingsFileGivesBackIsKept) {
  struct Case {
    std::string password;
    const char* problem;  // a piece of the text, nullptr when the password is kept
  };
  const Case cases[] = {
      {"Quartz&meadow!7", nullptr},
      {"inner blanks are kept", nullptr},
      {"=#;'\"\\ all kept", nullptr},
      {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\x91", nullptr},
      {"", "is empty"},
      {"            ", "only blanks"},
      {"\t\t\t\t\t\t\t\t\t\t\t\t", "only blanks"},
      {" \t  \t", "only blanks"},
      {" leading-blank-pass", "begins or ends with a blank"},
      {"trailing-blank-pass ", "begins or ends with a blank"},
      {"\ttab-in-front-pass", "begins or ends with a blank"},
      {"line\nbreak-password", "control character"},
      {"carriage\rreturn-pass", "control character"},
      {"inner\ttab-password", "control character"},
      {std::string("nul\0inside-password", 19), "control character"},
      {"delete\x7f-password", "control character"},
      {"latin1 caf\xe9 password", "not valid UTF-8"},
      {"overlong \xc0\xaf password", "not valid UTF-8"},
      {"surrogate \xed\xa0\x80 password", "not valid UTF-8"},
      {"cut short \xe2\x82", "not valid UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    const std::optional<std::string> problem = UnkeepablePassword(c.password);
    if (!c.problem) {
      EXPECT_EQ(problem, std::nullopt);
      continue;
    }
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
    if (c.password.size() > 4) {
      EXPECT_EQ(problem->find(c.password), std::string::npos);
    }
  }
}

TEST(PasswordRuleTest, TheMinimumLengthCountsCharactersNotBytes) {
  struct Case {
    const char* password;
    std::size_t characters;
    bool fit;
  };
  const Case cases[] = {
      {"abcdefghijk", 11, false},
      {"abcdefghijkl", 12, true},
      // Seven characters in fourteen bytes: the attack on a byte count.
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 7, false},
      {"\xf0\x9f\x94\x91\xf0\x9f\x94\x91\xf0\x9f\x94\x91", 3, false},
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
       "\xc3\xa9",
       12, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    EXPECT_EQ(Utf8CharacterCount(c.password), c.characters);
    const std::optional<std::string> problem = UnfitNewPassword(c.password);
    EXPECT_EQ(!problem, c.fit);
    if (problem) {
      EXPECT_NE(problem->find("has " + std::to_string(c.characters) + " characters"),
                std::string::npos)
          << *problem;
      EXPECT_NE(problem->find("at least 12"), std::string::npos) << *problem;
    }
  }
  // The rule for keeping comes first: twelve blanks are not a password.
  ASSERT_TRUE(UnfitNewPassword("            "));
  EXPECT_NE(UnfitNewPassword("            ")->find("only blanks"), std::string::npos);
}

}  // namespace
}  // namespace ardeno::platform
