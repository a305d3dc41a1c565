// Days and date-times of the study team's commands: real calendar days only,
// the day after across month and year ends, and stored times as ISO 8601.
#include <gtest/gtest.h>

#include "studydb/date_text.h"

namespace ardeno::testing {
namespace {

using studydb::Value;

// The form is as strict as the calendar: a one-digit month or any text after the day is refused,
// and so is 29 February outside a leap year.
TEST(DateText, OnlyDaysOfTheCalendarAreDays) {
  const struct {
    const char* text;
    bool day;
  } cases[] = {
      {"2024-02-29", true},  {"2023-02-29", false}, {"2026-02-30", false}, {"2024-04-31", false},
      {"2024-12-31", true},  {"2024-13-01", false}, {"2024-00-10", false}, {"2024-1-05", false},
      {"2024-01-05x", false}, {"", false},          {"5 March", false},
  };
  for (const auto& c : cases) EXPECT_EQ(studydb::IsCalendarDay(c.text), c.day) << c.text;
}

// The count runs from the first day to the second: from 27 February 2024 it passes the 28th and
// 29th to reach 1 March, which makes 3. Swapping the days turns the sign.
TEST(DateText, TheDayAfterAndTheDaysBetween) {
  EXPECT_EQ(studydb::DayAfter("2024-02-28"), "2024-02-29");
  EXPECT_EQ(studydb::DayAfter("2024-02-29"), "2024-03-01");
  EXPECT_EQ(studydb::DayAfter("2024-12-31"), "2025-01-01");
  EXPECT_EQ(studydb::DayBefore("2024-03-01"), "2024-02-29");
  EXPECT_EQ(studydb::DayBefore("2025-01-01"), "2024-12-31");
  EXPECT_EQ(studydb::DaysBetween("2024-02-27", "2024-03-01"), 3);
  EXPECT_EQ(studydb::DaysBetween("2024-03-01", "2024-02-27"), -3);
}

// A DateTime counts days from 30 December 1899: 45356 is 5 March 2024, and .3125 of 24 hours is
// 7.5 hours, or 07:30. Fractions of a second are dropped, a null gives no text, and text that is
// no time is passed on unchanged.
TEST(DateText, StoredTimesReadAsIso8601Utc) {
  const struct {
    Value stored;
    std::optional<std::string> shown;
  } cases[] = {
      {Value("2024-03-05 07:30:00"), "2024-03-05T07:30:00Z"},
      {Value("2024-03-05 07:30:00.25"), "2024-03-05T07:30:00Z"},  // a server's fraction
      {Value(studydb::DateTime{45356.3125}), "2024-03-05T07:30:00Z"},
      {Value(), std::nullopt},
      {Value("soon"), "soon"},
  };
  for (const auto& c : cases) EXPECT_EQ(studydb::IsoUtcTime(c.stored), c.shown);
}

}  // namespace
}  // namespace ardeno::testing
