// Fixed alarm rows from the study database's alerts and alert times.
#include <gtest/gtest.h>

#include "tests/transform/transform_test_support.h"
#include "transform/alarm_tables.h"

namespace ardeno::testing {
namespace {

using transform::DayFlags;
using transform::FixedAlarmXmlFromDB;

// Checks the rows that FixedAlarmXmlFromDB builds from tbl_Alert and tbl_AlertTime. AlarmRow
// composes the expected text of one alert time: the questionnaire id, seven day flags starting
// with Sunday, then the time. Each test has its own StudyRun, and some add alerts with Execute
// before the call while others use rows the study database already holds. An alert that is not
// found gives an empty result in silence; a failure gives an empty result with a box and a log
// record.
std::string AlarmRow(const std::string& questionnaireId, const std::vector<std::string>& days,
                     const std::string& time) {
  std::vector<std::string> fields{questionnaireId};
  fields.insert(fields.end(), days.begin(), days.end());
  fields.push_back(time);
  return Row(fields);
}

const std::vector<std::string> kWeekdays = {"0", "1", "1", "1", "1", "1", "0"};
const std::vector<std::string> kEveryDay = {"1", "1", "1", "1", "1", "1", "1"};
const std::vector<std::string> kNoDay = {"0", "0", "0", "0", "0", "0", "0"};

// An alert must fit both the questionnaire and the type; the participant's own is preferred, and
// participant 8, who has none, gets another's. Null day columns read as "0". The id " 12 " finds
// questionnaire 12, yet the row repeats the text with its blanks.
TEST(FixedAlarmTest, ChoosesTheParticipantsAlertElseTheFirstOfAnyone) {
  const struct {
    const char* name;
    std::int64_t participantId;
    const char* questionnaireId;
    const char* type;
    std::string rows;
  } kCases[] = {
      {"own alert, three times", 7, "11", "fixedschedule",
       AlarmRow("11", kWeekdays, "07:30:00") + AlarmRow("11", kWeekdays, "12:00:00") +
           AlarmRow("11", kWeekdays, "19:05:00")},
      {"no alert of its own", 8, "11", "fixedschedule", AlarmRow("11", kEveryDay, "09:00:00")},
      {"per device, null day columns", 7, "12", "perdevice",
       AlarmRow("12", kNoDay, "20:00:00") + AlarmRow("12", kNoDay, "21:30:00")},
      {"id text with blanks", 7, " 12 ", "perdevice",
       AlarmRow(" 12 ", kNoDay, "20:00:00") + AlarmRow(" 12 ", kNoDay, "21:30:00")},
      {"no alert of that type", 7, "13", "fixedschedule", ""},
  };
  StudyRun run;
  for (const auto& testCase : kCases) {
    SCOPED_TRACE(testCase.name);
    EXPECT_EQ(FixedAlarmXmlFromDB(run.state, testCase.questionnaireId, testCase.participantId,
                                  testCase.type),
              testCase.rows);
  }
  EXPECT_TRUE(run.boxes().empty());
}

// 4000000000 does not fit a signed 32-bit integer and 5000000000 does not fit an unsigned one, so
// a narrower type anywhere on the way would miss the alert or its time.
TEST(FixedAlarmTest, IdsBeyondSixteenAndThirtyTwoBits) {
  StudyRun run;
  run.Execute(
      "INSERT INTO tbl_Alert (AlertId, ParticipantId, QuestionnaireId, Type, Sunday) VALUES "
      "(4000000000, 5000000000, 11, 'fixedschedule', 1);"
      "INSERT INTO tbl_AlertTime (AlertId, AlertTime) VALUES (4000000000, '06:15:00');");
  EXPECT_EQ(FixedAlarmXmlFromDB(run.state, "11", 5000000000, "fixedschedule"),
            AlarmRow("11", {"1", "0", "0", "0", "0", "0", "0"}, "06:15:00"));
  EXPECT_TRUE(run.boxes().empty());
}

// A one-digit hour is padded, a date in front is dropped and missing seconds become "00". Midnight
// is a valid time. The rows follow the order in which the times were inserted, not the clock:
// 19:05 comes before 09:30.
TEST(FixedAlarmTest, AlarmTimesAreWrittenAsHoursMinutesSeconds) {
  StudyRun run;
  run.Execute(
      "INSERT INTO tbl_Alert (AlertId, ParticipantId, QuestionnaireId, Type) VALUES "
      "(201, 7, 30, 'fixedschedule');"
      "INSERT INTO tbl_AlertTime (AlertId, AlertTime) VALUES "
      "(201, '7:05:00'), (201, '1899-12-30 19:05:00'), (201, '9:30'), (201, '00:00:00');");
  EXPECT_EQ(FixedAlarmXmlFromDB(run.state, "30", 7, "fixedschedule"),
            AlarmRow("30", kNoDay, "07:05:00") + AlarmRow("30", kNoDay, "19:05:00") +
                AlarmRow("30", kNoDay, "09:30:00") + AlarmRow("30", kNoDay, "00:00:00"));
}

TEST(FixedAlarmTest, FailuresDropEveryRowAndAreReported) {
  const struct {
    const char* name;
    const char* questionnaireId;
  } kCases[] = {
      {"time that is not one", "31"},
      {"time out of range", "32"},
      {"null time", "33"},
      {"questionnaire id that is not a number", ""},
      {"questionnaire id with letters", "31a"},
  };
  StudyRun run;
  // Each alert has the good time 08:00:00 before the bad one, so an empty result shows that a row
  // already built is thrown away too.
  run.Execute(
      "INSERT INTO tbl_Alert (AlertId, ParticipantId, QuestionnaireId, Type) VALUES "
      "(231, 7, 31, 'fixedschedule'), (232, 7, 32, 'fixedschedule'), (233, 7, 33, 'fixedschedule');"
      "INSERT INTO tbl_AlertTime (AlertId, AlertTime) VALUES "
      "(231, '08:00:00'), (231, 'soon'), (232, '08:00:00'), (232, '24:00:00'),"
      "(233, '08:00:00'), (233, NULL);");
  // One run serves all the cases, so boxes and log records pile up; each call must add exactly one
  // of both.
  std::size_t boxesBefore = 0;
  for (const auto& testCase : kCases) {
    SCOPED_TRACE(testCase.name);
    EXPECT_EQ(FixedAlarmXmlFromDB(run.state, testCase.questionnaireId, 7, "fixedschedule"), "");
    // Stops the test before back() could be called on an empty list.
    ASSERT_EQ(run.boxes().size(), boxesBefore + 1);
    EXPECT_EQ(run.boxes().back().rfind("Error in FixedAlarmXmlFromDB : ", 0), 0u)
        << run.boxes().back();
    EXPECT_EQ(run.HotSyncLogRoutines(),
              std::vector<std::string>(boxesBefore + 1, "FixedAlarmXmlFromDB"));
    boxesBefore = run.boxes().size();
  }
}

// Alert 999 does not exist and leaves the letters alone. The same array then goes to alert 103,
// which replaces all seven, so no letter may remain.
TEST(FixedAlarmTest, DayFlagsOfAMissingAlertStayAsTheyCame) {
  StudyRun run;
  DayFlags days{"a", "b", "c", "d", "e", "f", "g"};
  transform::setAlarmDaysOfWeek(run.state, 999, days);
  EXPECT_EQ(days, (DayFlags{"a", "b", "c", "d", "e", "f", "g"}));
  transform::setAlarmDaysOfWeek(run.state, 103, days);
  EXPECT_EQ(days, (DayFlags{"0", "0", "0", "0", "0", "0", "0"}));
}

}  // namespace
}  // namespace ardeno::testing
