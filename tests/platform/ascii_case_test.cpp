// ASCII case folding: only A to Z fold, whatever else the text holds.
#include <gtest/gtest.h>

#include "platform/ascii_case.h"

namespace ardeno {
namespace {

TEST(AsciiCaseTest, OnlyTheAsciiLettersFold) {
  EXPECT_EQ(AsciiLowered("Local ACCOUNT 42_Z"), "local account 42_z");
  EXPECT_EQ(AsciiLowered("\xC3\x89T\xC3\x89"), "\xC3\x89t\xC3\x89");
  EXPECT_TRUE(EqualsIgnoringAsciiCase("LoCaL", "local"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("local", "locale"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("\xC3\x89", "\xC3\xA9"));
}

}  // namespace
}  // namespace ardeno
