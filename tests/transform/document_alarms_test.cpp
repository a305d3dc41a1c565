// Alarm rows taken from the questionnaire's <alert> element.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "tests/transform/transform_test_support.h"
#include "transform/alarm_tables.h"

namespace ardeno::testing {
namespace {

using namespace transform;

using Builder = std::string (*)(pugi::xml_node, const std::string&);

// Runs the alarm builders on small alert elements and compares the row, the message box and the
// log record. Each AlarmCase pairs a builder with an alert text and the outcome, and
// DocumentAlarmTest runs once for each entry of kCases. The constants before the table supply the
// alert texts and the expected day flags. Separate tests cover the unprompted alarm, which has no
// failing case here, and the reading of the day flags by itself.
struct AlarmCase {
  const char* name;
  Builder builder;
  const char* alert;
  std::vector<std::string> row;  // empty: no row
  const char* boxPrefix;         // empty: no box
  // Compared when boxPrefix is not empty; otherwise the log must hold no record at all.
  const char* logRoutine;
};

// Sunday is the one day written exactly "true". Monday's "True" must count as off, which is why
// kWeekFlags is a 1 followed by six 0s.
const char* const kWeek = R"(<activeon sun="true" mon="True" tue="false" wed="false" thu="false" fri="false" sat="false"/>)";

std::string Alert(const std::string& content) { return "<alert>" + content + "</alert>"; }

const std::string kFixedWithWeek =
    Alert(std::string(kWeek) + R"(<fixedintervalparams start="08:00" end="20:00" interval="120"/>)");
const std::string kFixedWithoutWeek =
    Alert(R"(<fixedintervalparams start="08:00" end="20:00" interval="120"/>)");
// A single missing day fails the builder and costs the row, whereas leaving out the whole activeon
// element just gives seven empty day fields.
const std::string kFixedWeekWithoutSaturday = Alert(
    R"(<activeon sun="true" mon="true" tue="true" wed="true" thu="true" fri="true"/>)"
    R"(<fixedintervalparams start="08:00" end="20:00" interval="120"/>)");
const std::string kRandomFull = Alert(
    std::string(kWeek) +
    R"(<randomintervalparams startlow="08:00" starthigh="09:00" end="21:00" mininterval="60" maxinterval="180"/>)");
// Has days but no interval parameters. It serves both the fixed and the random builder, which then
// give no row and report nothing.
const std::string kRandomWithoutParams = Alert(kWeek);
const std::string kRandomMissingMax = Alert(
    R"(<randomintervalparams startlow="08:00" starthigh="09:00" end="21:00" mininterval="60"/>)");
const std::string kContingentFull =
    Alert(std::string(kWeek) + R"(<contiengentprops contingenton="q3" contingentonend="yes" delay="30"/>)");
// The builder looks for the spelling "contiengentprops". An element with this one is treated as if
// the parameters were absent: no row, and no error either.
const std::string kContingentOtherSpelling =
    Alert(std::string(kWeek) + R"(<contingentprops contingenton="q3" contingentonend="yes" delay="30"/>)");
const std::string kContingentMissingDelay =
    Alert(R"(<contiengentprops contingenton="q3" contingentonend="yes"/>)");

const std::vector<std::string> kWeekFlags = {"1", "0", "0", "0", "0", "0", "0"};

// Puts the questionnaire id in front of the seven day values and the parameters. Three parameters
// make 1 + 7 + 3 = 11 fields, and the five of a random interval make 13.
std::vector<std::string> Fields(std::vector<std::string> days, std::vector<std::string> params) {
  std::vector<std::string> fields{"12"};
  fields.insert(fields.end(), days.begin(), days.end());
  fields.insert(fields.end(), params.begin(), params.end());
  return fields;
}

// The alert pointers come from c_str() of the strings above, so those must stay unchanged for the
// whole run and be defined earlier in this file: namespace-scope objects are initialised in the
// order they appear.
const AlarmCase kCases[] = {
    {"FixedIntervalWithDays", FixedIntervalXml, kFixedWithWeek.c_str(),
     Fields(kWeekFlags, {"08:00", "20:00", "120"}), "", ""},
    {"FixedIntervalWithoutActiveOn", FixedIntervalXml, kFixedWithoutWeek.c_str(),
     Fields({"", "", "", "", "", "", ""}, {"08:00", "20:00", "120"}), "", ""},
    {"FixedIntervalDayMissing", FixedIntervalXml, kFixedWeekWithoutSaturday.c_str(), {},
     "Error in FixedIntervalXml : ", "FixedIntervalXml"},
    {"FixedIntervalWithoutParams", FixedIntervalXml, kRandomWithoutParams.c_str(), {}, "", ""},
    {"RandomInterval", RandomIntervalXml, kRandomFull.c_str(),
     Fields(kWeekFlags, {"08:00", "09:00", "21:00", "60", "180"}), "", ""},
    {"RandomIntervalWithoutParams", RandomIntervalXml, kRandomWithoutParams.c_str(), {}, "", ""},
    {"RandomIntervalAttributeMissing", RandomIntervalXml, kRandomMissingMax.c_str(), {},
     "Error in RandomIntervalXml : ", "RandomIntervalXml"},
    {"Contingent", ContingentXml, kContingentFull.c_str(),
     Fields(kWeekFlags, {"q3", "yes", "30"}), "", ""},
    {"ContingentParamsSpelledOtherwise", ContingentXml, kContingentOtherSpelling.c_str(), {}, "", ""},
    {"ContingentAttributeMissing", ContingentXml, kContingentMissingDelay.c_str(), {},
     "Error in ContingentXml : ", "ContingentXml"},
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const AlarmCase& testCase, std::ostream* out) { *out << testCase.name; }

class DocumentAlarmTest : public ::testing::TestWithParam<AlarmCase> {};

TEST_P(DocumentAlarmTest, BuildsTheRowFromTheAlert) {
  const AlarmCase& testCase = GetParam();
  RecordedRun run;
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(testCase.alert));

  const std::string rows = testCase.builder(document.child("alert"), "12");

  EXPECT_EQ(rows, testCase.row.empty() ? "" : Row(testCase.row));
  if (*testCase.boxPrefix == '\0') {
    EXPECT_TRUE(run.boxes().empty());
    EXPECT_TRUE(run.HotSyncLogRoutines().empty());
  } else {
    // Asserted, not just expected, because the next line reads the first box.
    ASSERT_EQ(run.boxes().size(), 1u);
    // rfind with position 0 tests whether the text starts with the prefix; what follows it is left
    // open.
    EXPECT_EQ(run.boxes()[0].rfind(testCase.boxPrefix, 0), 0u) << run.boxes()[0];
    EXPECT_EQ(run.HotSyncLogRoutines(), std::vector<std::string>{testCase.logRoutine});
  }
}

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(AlarmKinds, DocumentAlarmTest, ::testing::ValuesIn(kCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Neither the odd sun value nor a null node matters, as the row is made from the id and the name
// alone. The name arrives already wrapped in CDATA and is written as it stands.
TEST(UnpromptedAlarmTest, AlwaysOneRowWhateverTheAlertHolds) {
  RecordedRun run;
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(R"(<alert><activeon sun="x"/><anything/></alert>)"));
  for (const pugi::xml_node alert : {document.child("alert"), pugi::xml_node()}) {
    EXPECT_EQ(UnpromptedXml(alert, "12", Cdata("Diary")), Row({Cdata("Diary"), "12"}));
  }
  EXPECT_TRUE(run.boxes().empty());
}

// Monday and Saturday are exactly "true", which gives 0, 1, 0, 0, 0, 0, 1. Other capitals, "1",
// "yes" and a trailing blank all count as off. Without an activeon element the function writes
// nothing, so the caller's starting values survive.
TEST(DayFlagsTest, OnlyExactTrueCountsAndMissingActiveOnKeepsTheFlags) {
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(
      R"(<a><alert><activeon sun="false" mon="true" tue="TRUE" wed="1" thu="true " fri="yes" sat="true"/></alert><bare/></a>)"));
  DayFlags days;
  setFixedAlarmDaysOfWeek(document.child("a").child("alert"), days);
  EXPECT_EQ(days, (DayFlags{"0", "1", "0", "0", "0", "0", "1"}));

  DayFlags untouched{"a", "b", "c", "d", "e", "f", "g"};
  setFixedAlarmDaysOfWeek(document.child("a").child("bare"), untouched);
  EXPECT_EQ(untouched, (DayFlags{"a", "b", "c", "d", "e", "f", "g"}));
}

}  // namespace
}  // namespace ardeno::testing
