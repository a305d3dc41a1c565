// Reading fields and numbers of exported records.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/error.h"
#include "upload/exported_record.h"

namespace ardeno {
namespace {

// Checks how the fields of exported records are read: whole numbers within given limits, trimmed
// texts, and the errors for bad or missing values. These two limits make WholeNumber act as a
// 32-bit conversion in the table tests; the 64-bit test passes wider ones.
constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

// Halves go to the even neighbour: 12.5 gives 12, 13.5 gives 14 and -2.5 gives -2. Blanks around
// the number, a sign and an exponent are accepted.
TEST(WholeNumberTest, ReadsDecimalTextsTheWayTheProgramConvertsThem) {
  struct Case {
    const char* text;
    std::int64_t expected;
  } cases[] = {
      {"12", 12},         {" 12 ", 12},       {"-7", -7},       {"+8", 8},
      {"12.5", 12},       {"13.5", 14},       {"-2.5", -2},     {"0.49", 0},
      {"1e3", 1000},      {"2147483647", kMax32},               {"-2147483648", kMin32},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WholeNumber(c.text, kMin32, kMax32), c.expected) << c.text;
  }
}

// The range is checked after rounding: 2147483647.5 lies between the limit and 2147483648, rounds
// to the latter and overflows. A number too long even for 64 bits is an overflow too, not a type
// mismatch.
TEST(WholeNumberTest, RejectsTextsThatAreNoNumberAndNumbersOutOfRange) {
  struct Case {
    const char* text;
    std::int32_t number;
  } cases[] = {
      {"", kErrTypeMismatch},           {"   ", kErrTypeMismatch},
      {"abc", kErrTypeMismatch},        {"12a", kErrTypeMismatch},
      {"1 2", kErrTypeMismatch},        {"+-1", kErrTypeMismatch},
      {"2147483648", kErrOverflow},     {"-2147483649", kErrOverflow},
      {"2147483647.5", kErrOverflow},   {"99999999999999999999999", kErrOverflow},
  };
  for (const Case& c : cases) {
    try {
      WholeNumber(c.text, kMin32, kMax32);
      // Reached only when nothing was thrown; it records the failure and lets the loop go on to
      // the remaining texts.
      ADD_FAILURE() << "no failure for \"" << c.text << "\"";
    } catch (const Error& failure) {
      EXPECT_EQ(failure.number(), c.number) << c.text;
    }
  }
}

// 9007199254740993 is 2^53 + 1, which a double cannot hold; a conversion by way of floating point
// would give a number ending in 992.
TEST(WholeNumberTest, SixtyFourBitIdsAreReadExactly) {
  EXPECT_EQ(WholeNumber(" 9007199254740993", std::numeric_limits<std::int64_t>::min(),
                        std::numeric_limits<std::int64_t>::max()),
            9007199254740993LL);
}

TEST(ExportedRecordTest, FieldsAreTrimmedAndAMissingFieldFails) {
  XmlDocument document;
  ASSERT_TRUE(document.LoadXml(
      "<table name=\"Answer-Tqvs\" ><R><F1> 3</F1><F4><![CDATA[  two words ]]></F4>"
      "<F6> 77</F6></R><R><F1>4</F1><F6>x</F6></R></table>"));
  const auto records = RecordsOf(document);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(FieldOf(records[0], 1), "3");
  EXPECT_EQ(FieldOf(records[0], 4), "two words");
  // The record id is read from F6, and the same trimming applies before the conversion.
  EXPECT_EQ(RecordIdOf(records[0]), 77);
  try {
    FieldOf(records[0], 2);
    ADD_FAILURE() << "F2 is missing";
  } catch (const Error& failure) {
    EXPECT_EQ(failure.number(), kErrMissingNode);
  }
  // The second record has "x" in F6, which is present but no number.
  EXPECT_THROW(RecordIdOf(records[1]), Error);
}

}  // namespace
}  // namespace ardeno
