// Reading numbers and texts out of record bytes.
#include <gtest/gtest.h>

#include "handheld/conversion_utility.h"
#include "platform/error.h"

namespace ardeno {
namespace {

using platform::Bytes;

TEST(ConversionUtility, ReadsSignedBigEndianIntegersAndMovesPastThem) {
  const Bytes bytes = {0xFF, 0xFB, 0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFE, 0x01, 0x02, 0x03, 0x04};
  std::size_t position = 0;
  // 0xFFFB is 65531 unsigned, and 65531 - 65536 = -5. The four reads take 2 + 2 + 4 + 4 bytes,
  // which gives the final position 12.
  EXPECT_EQ(ReadInt16(bytes, position), -5);
  EXPECT_EQ(position, 2u);
  EXPECT_EQ(ReadInt16(bytes, position), 0x1234);
  EXPECT_EQ(ReadInt32(bytes, position), -2);
  EXPECT_EQ(ReadInt32(bytes, position), 0x01020304);
  EXPECT_EQ(position, 12u);
}

TEST(ConversionUtility, ReadingPastTheEndFailsAndKeepsThePosition) {
  const Bytes bytes = {1, 2, 3};
  // One byte is left at position 2, too few for either integer; position 4 lies beyond the three
  // bytes. A failed read must not move the position.
  std::size_t position = 2;
  EXPECT_THROW(ReadInt16(bytes, position), Error);
  EXPECT_THROW(ReadInt32(bytes, position), Error);
  EXPECT_EQ(position, 2u);
  position = 4;
  EXPECT_THROW(ReadZeroTerminatedText(bytes, position), Error);
  EXPECT_EQ(position, 4u);
}

TEST(ConversionUtility, ReadsZeroTerminatedTexts) {
  // The second zero is an empty text of its own and moves the position by one. 0xE9 is é in
  // Windows-1252 and comes out as the two UTF-8 bytes C3 A9.
  const Bytes bytes = {'A', 'B', 0, 0, 0xE9, 't', 0xE9, 0, 'x', 'y'};
  std::size_t position = 0;
  EXPECT_EQ(ReadZeroTerminatedText(bytes, position), "AB");
  EXPECT_EQ(position, 3u);
  EXPECT_EQ(ReadZeroTerminatedText(bytes, position), "");
  EXPECT_EQ(position, 4u);
  EXPECT_EQ(ReadZeroTerminatedText(bytes, position), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(position, 8u);
  // A text without a terminator runs to the end of the record.
  EXPECT_EQ(ReadZeroTerminatedText(bytes, position), "xy");
  EXPECT_EQ(position, 10u);
}

TEST(ConversionUtility, CutsTextsAtTheLimitButMovesPastTheTerminator) {
  Bytes bytes(40000, 'q');
  bytes.push_back(0);
  bytes.push_back('z');
  std::size_t position = 0;
  EXPECT_EQ(ReadZeroTerminatedText(bytes, position), std::string(kMaxRecordText, 'q'));
  // The terminator is at index 40000, so the next field starts at 40001 however much of the text
  // was kept. Stopping at the limit would make the next read begin inside this text.
  EXPECT_EQ(position, 40001u);
  position = 0;
  EXPECT_EQ(ReadZeroTerminatedText(bytes, position, 3), "qqq");
}

TEST(ConversionUtility, TextOfBytesWritesZeroBytesAsBars) {
  const Bytes setting = {'U', 'S', 'E', 'R', 0, 'P', '0', '4', '2', 0};
  EXPECT_EQ(BytesToText(setting), "USER|P042|");
  // Starting at 5 skips "USER" and its zero byte.
  EXPECT_EQ(BytesToText(setting, 5), "P042|");
  // 0x80 is the euro sign in Windows-1252, three bytes in UTF-8.
  EXPECT_EQ(BytesToText({0xE9, 0x80}), "\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(BytesToText({}), "");
}

}  // namespace
}  // namespace ardeno
