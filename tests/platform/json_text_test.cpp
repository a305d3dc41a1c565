// JSON string literals of the dialog log: escapes, and valid UTF-8 whatever the text holds.
#include "platform/json_text.h"

#include <gtest/gtest.h>

#include "platform/text_encoding.h"

namespace ardeno::platform {
namespace {

TEST(JsonText, EscapesAndKeepsCharacters) {
  EXPECT_EQ(JsonString("say \"hi\"\\\n\r\t\x01"), "\"say \\\"hi\\\"\\\\\\n\\r\\t\\u0001\"");
  EXPECT_EQ(JsonString("Caf\xC3\xA9 \xE2\x82\xAC"), "\"Caf\xC3\xA9 \xE2\x82\xAC\"");
}

TEST(JsonText, BytesThatStartNoCharacterBecomeTheReplacementCharacter) {
  for (const std::string text : {"Caf\xE9 \x80", "\xC0\x80", "cut \xE2\x82", "\xED\xA0\x80"}) {
    const std::string literal = JsonString(text);
    EXPECT_EQ(FirstInvalidUtf8(literal), std::string::npos) << literal;
    EXPECT_NE(literal.find("\\ufffd"), std::string::npos) << literal;
  }
  EXPECT_EQ(JsonString("Caf\xE9!"), "\"Caf\\ufffd!\"");
}

}  // namespace
}  // namespace ardeno::platform
