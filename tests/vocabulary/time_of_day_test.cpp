// Reading a time of day: the forms documents, alarm tables and the study
// database write, and everything else refused.
#include <gtest/gtest.h>

#include "vocabulary/time_of_day.h"

namespace ardeno {
namespace {

TEST(TimeOfDayTest, ReadsTheWrittenFormsAndRefusesTheRest) {
  const struct {
    const char* text;
    std::optional<int> second;
  } cases[] = {
      {"7:05", 7 * 3600 + 5 * 60},
      {"07:05", 7 * 3600 + 5 * 60},
      {"7:05:09", 7 * 3600 + 5 * 60 + 9},
      {"23:59:59", 86399},
      {"00:00", 0},
      {"24:00", std::nullopt},
      {"12:60", std::nullopt},
      {"12:30:60", std::nullopt},
      {"7:5", std::nullopt},
      {"123:00", std::nullopt},
      {"12:30:", std::nullopt},
      {"12:30 ", std::nullopt},
      {" 12:30", std::nullopt},
      {"+1:30", std::nullopt},
      {"soon", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SecondOfDay(c.text), c.second) << '"' << c.text << '"';
}

}  // namespace
}  // namespace ardeno
