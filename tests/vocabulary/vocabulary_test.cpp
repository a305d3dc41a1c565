// The protocol's vocabulary: names are matched exactly, every type and kind
// is found by its own name, and an alarm row's parameters sit where the
// transformation writes them.
#include <gtest/gtest.h>

#include "vocabulary/alert_kinds.h"
#include "vocabulary/question_types.h"

namespace ardeno {
namespace {

// Holds the two name tables, question types and alert kinds, to their lookups. Each row is taken
// both ways, from its name to its enum value and from that value back to the row. Comparing
// addresses shows that InfoOf hands out the table's own row, so two rows that share a value cannot
// both pass. The second test reads parameters by name out of a sample alarm row.
TEST(VocabularyTest, EveryTypeAndKindIsFoundByItsOwnNameAndOnlyByIt) {
  for (const QuestionTypeInfo& info : kQuestionTypes) {
    EXPECT_EQ(QuestionTypeNamed(info.name), info.type) << info.name;
    EXPECT_EQ(&InfoOf(info.type), &info) << info.name;
  }
  for (const AlertKindInfo& info : kAlertKinds) {
    EXPECT_EQ(AlertKindNamed(info.name), info.kind) << info.name;
    EXPECT_EQ(&InfoOf(info.kind), &info) << info.name;
  }
  for (const char* near : {"Choice", " choice", "choices", ""}) {
    EXPECT_FALSE(QuestionTypeNamed(near)) << '"' << near << '"';
  }
  for (const char* near : {"Scheduled", "fixedschedule", "contingent "}) {
    EXPECT_FALSE(AlertKindNamed(near)) << '"' << near << '"';
  }
  EXPECT_EQ(QuestionTypeNames(),
            "instruction, binary, choice, intresponse, freeformint, datetime, analog, freeform, "
            "end");
}

TEST(VocabularyTest, AnAlarmRowsParametersFollowItsSevenDayFlags) {
  const AlertKindInfo& random = InfoOf(AlertKind::RandomInterval);
  const std::vector<std::string> row = {"1", "0", "1", "0", "1", "0", "1",
                                        "08:00", "09:00", "21:00", "60", "90"};
  EXPECT_EQ(AlarmParameter(random, row, "startlow"), "08:00");
  EXPECT_EQ(AlarmParameter(random, row, "end"), "21:00");
  EXPECT_EQ(AlarmParameter(random, row, "maxinterval"), "90");
  // Ten columns hold the seven flags and three parameters. maxinterval is the fifth parameter, at
  // index 7 + 4 = 11, so the short row gives nothing.
  const std::vector<std::string> shortRow(row.begin(), row.begin() + 10);
  EXPECT_EQ(AlarmParameter(random, shortRow, "maxinterval"), std::nullopt);
  // A name the kind does not have is a programming error and throws, unlike a short row, which is
  // data.
  EXPECT_THROW(AlarmParameterField(random, "delay"), std::logic_error);
  EXPECT_EQ(InfoOf(AlertKind::Contingent).parameterElement, std::string("contiengentprops"));
}

}  // namespace
}  // namespace ardeno
