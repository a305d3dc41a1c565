// Windows-1252 bytes against the program's UTF-8 text.
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace ardeno::platform {
namespace {

TEST(TextEncoding, RoundTripsEveryCodePageCharacter) {
  struct Case {
    const char* utf8;
    const char* cp1252;
  } cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"caf\xC3\xA9", "caf\xE9"},
      {"\xE2\x82\xAC 5", "\x80 5"},
      {"\xE2\x80\x9Cquoted\xE2\x80\x9D", "\x93quoted\x94"},
      {"\xC3\xBF", "\xFF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
    EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8) << c.utf8;
  }
}

TEST(TextEncoding, CharactersTheCodePageLacksBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToCp1252("\xE6\x97\xA5 \xF0\x9F\x98\x80"), "? ?");
  EXPECT_EQ(Utf8ToCp1252("broken \xC3"), "broken ?");
}

}  // namespace
}  // namespace ardeno::platform
