// Item names turned into variable names that SPSS, Stata and R all accept, and
// the texts of a table read as numbers and moments.
#include <gtest/gtest.h>

#include "tools/statistics/statistics_values.h"
#include "tools/statistics/variable_names.h"

namespace ardeno::tools {
namespace {

// The cases share one set of names and depend on their order, since each name taken stays taken.
// "mood.today" is repaired to mood_today, which the second case already holds, and so becomes
// mood_today_2.
TEST(VariableNamesTest, InvalidNamesAreRepairedAndTakenNamesNumbered) {
  VariableNames names;
  names.Reserve("participant");
  names.Reserve("session");
  const struct {
    const char* wanted;
    const char* given;
  } cases[] = {
      {"M1", "M1"},
      {"mood_today", "mood_today"},
      {"m1", "m1_2"},                     // SPSS and Stata names differ in more than case
      {"Participant", "Participant_2"},   // a fixed column keeps its name
      {"2nd item", "v2nd_item"},          // a name begins with a letter
      {"café crème", "caf_cr_me"},        // one "_" per non-ASCII character, runs shrink
      {"mood.today", "mood_today_2"},
      {"with", "with_"},                  // reserved words of SPSS and Stata
      {"BY", "BY_"},
      {"str12", "str12_"},
      {"_hidden", "v_hidden"},
      {"", "v"},
      {"a_very_long_item_name_of_forty_characters", "a_very_long_item_name_of_forty_c"},
      {"a_very_long_item_name_of_forty_chars_too", "a_very_long_item_name_of_forty_2"},
  };
  for (const auto& c : cases) {
    // Names stay within 32 characters even when numbered. The last two cases are both cut to the
    // same 32; the second then gives up two more characters to make room for "_2".
    const std::string given = names.Take(c.wanted);
    EXPECT_EQ(given, c.given) << c.wanted;
    EXPECT_TRUE(IsValidVariableName(given)) << given;
  }
}

TEST(VariableNamesTest, ValidityFollowsTheStricterTarget) {
  // The longest name here is an x and 31 digits, exactly 32 characters. The one among the invalid
  // names has one digit more.
  for (const char* valid : {"a", "Mood_2", "x1234567890123456789012345678901"}) {
    EXPECT_TRUE(IsValidVariableName(valid)) << valid;
  }
  for (const char* invalid : {"", "1a", "_a", "a b", "a.b", "é", "AND", "double",
                              "x12345678901234567890123456789012"}) {
    EXPECT_FALSE(IsValidVariableName(invalid)) << invalid;
  }
}

TEST(StatisticsValuesTest, NumbersMomentsAndReservedCodes) {
  // Signs and exponents are read, but blanks, hexadecimal and the words for infinity are not.
  // Dates must exist: 29 February passes in 2024 and fails in 2023. A reserved code is readable
  // under the date and time kinds as well.
  const struct {
    const char* text;
    VariableKind kind;
    bool readable;
  } cases[] = {
      {"42", VariableKind::Number, true},     {"-2.5", VariableKind::Number, true},
      {"+7", VariableKind::Number, true},     {"1e3", VariableKind::Number, true},
      {" 4", VariableKind::Number, false},    {"4 ", VariableKind::Number, false},
      {"inf", VariableKind::Number, false},   {"nan", VariableKind::Number, false},
      {"", VariableKind::Number, false},      {"+-1", VariableKind::Number, false},
      {"0x10", VariableKind::Number, false},  {"2024-03-05 07:30", VariableKind::DateTime, true},
      {"2024-03-05T07:30:15", VariableKind::DateTime, true},
      {"2024-02-30 07:30", VariableKind::DateTime, false},
      {"2024-03-05", VariableKind::DateTime, false},
      {"2024-02-29", VariableKind::Date, true}, {"2023-02-29", VariableKind::Date, false},
      {"23:59:59", VariableKind::Time, true},  {"24:00", VariableKind::Time, false},
      {"7:30", VariableKind::Time, false},     {"-9999", VariableKind::Time, true},
      {"-9992", VariableKind::Date, true},     {"anything", VariableKind::Text, true},
  };
  for (const auto& c : cases) EXPECT_EQ(Readable(c.text, c.kind), c.readable) << c.text;

  EXPECT_EQ(SecondsOf("1970-01-02 00:00:01", VariableKind::DateTime), 86401);
  // Seconds count from 1970 and are negative before it. This day lies 141,428 days earlier by the
  // Gregorian rules carried backwards, and it is the day from which SPSS counts its own dates.
  EXPECT_EQ(SecondsOf("1582-10-14", VariableKind::Date), -12219379200LL);
  EXPECT_EQ(SecondsOf("2000-03-01", VariableKind::Date), 951868800);
  // A time alone counts from midnight: 7 × 3600 + 30 × 60.
  EXPECT_EQ(SecondsOf("07:30", VariableKind::Time), 27000);
  ASSERT_NE(FindReservedCode("-9991"), nullptr);
  EXPECT_EQ(FindReservedCode("-9991")->stataTag, 'b');
  // The code is found by its numeric value, so "-9999.0" matches as well as "-9999".
  EXPECT_EQ(FindReservedCode("-9999.0")->stataTag, 'a');
  EXPECT_EQ(FindReservedCode("9999"), nullptr);
  EXPECT_EQ(FindReservedCode("don't know"), nullptr);
}

}  // namespace
}  // namespace ardeno::tools
