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

TEST(TextEncoding, MalformedUtf8BecomesQuestionMarksNeverAZeroByte) {
  struct Case {
    std::string utf8;
    std::string cp1252;
    std::size_t invalidAt;
  } cases[] = {
      {"a\xC0\x80" "b", "a??b", 1},           // overlong NUL
      {"\xE0\x80\xAF", "???", 0},           // overlong "/"
      {"\xED\xA0\x80x", "???x", 0},         // a surrogate
      {"\xF4\x90\x80\x80", "????", 0},     // beyond U+10FFFF
      {"ok\xE2\x82", "ok??", 2},             // cut short
      {"\x80\xBF", "??", 0},                 // stray continuation bytes
      {"\xF8\x88\x80\x80\x80", "?????", 0},  // five-byte form
      {"caf\xC3\xA9", "caf\xE9", std::string::npos},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
    EXPECT_EQ(Utf8ToCp1252(c.utf8).find('\0'), std::string::npos) << c.utf8;
    EXPECT_EQ(FirstInvalidUtf8(c.utf8), c.invalidAt) << c.utf8;
  }
}

TEST(TextEncoding, IconvConvertsDeclaredEncodingsAndReportsTheFirstBadByte) {
  EXPECT_EQ(ConvertToUtf8("Caf\xE9 \x80", "windows-1252").text, "Caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(ConvertToUtf8("Caf\xE9", "ISO-8859-1").text, "Caf\xC3\xA9");
  EXPECT_EQ(ConvertToUtf8(std::string("C\0\xE9\0", 4), "UTF-16LE").text, "C\xC3\xA9");
  const Utf8Conversion undefined = ConvertToUtf8("ab\x81", "windows-1252");
  EXPECT_EQ(undefined.invalidAt, 2u);
  EXPECT_TRUE(undefined.text.empty());
  EXPECT_EQ(ConvertToUtf8(std::string("C\0\xE9", 3), "UTF-16LE").invalidAt, 2u);
  EXPECT_FALSE(ConvertToUtf8("x", "x-no-such-encoding").known);
}

}  // namespace
}  // namespace ardeno::platform
