// Question and response rows of a questionnaire's items.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "tests/transform/transform_test_support.h"
#include "transform/question_tables.h"

namespace ardeno::testing {
namespace {

using transform::QuestionDbXml;

// A malformed case only records a failure here, because EXPECT_TRUE is not fatal and cannot abort
// a function that returns a value. The caller then goes on with whatever was parsed, so a parse
// failure printed with its text comes first and later mismatches may just follow from it.
pugi::xml_document Parse(const std::string& text) {
  pugi::xml_document document;
  EXPECT_TRUE(document.load_string(text.c_str())) << text;
  return document;
}

// A response row of item "q1" in questionnaire 42: code, then F2 to F5.
std::string ResponseRow(const std::vector<std::string>& codeAndFields) {
  // Only the first entry is rewritten, so the list must not be empty. Code "1" becomes 42-, the
  // CDATA form of q1, then -1. The other entries reach Row as they stand, which is why each case
  // spells out for itself which fields are wrapped in CDATA.
  std::vector<std::string> fields = codeAndFields;
  fields[0] = "42-" + Cdata("q1") + "-" + codeAndFields[0];
  return Row(fields);
}

// One item and everything it must produce. Rows are listed in output order, with the bare response
// code first, and an empty list means that the item yields no response rows at all. A case can
// expect both rows and boxes, since a problem with one part of an item need not suppress its other
// rows.
struct ResponseCase {
  const char* name;
  const char* item;  // the one child of <items>
  // Each inner list holds five strings, the code and then F2 to F5, and ResponseRow expands the
  // code into the full F1 key.
  std::vector<std::vector<std::string>> rows;
  // One entry per expected dialog box, in the order shown. Only the start of each message is
  // fixed, as the description after it is not spelled out here.
  std::vector<std::string> boxPrefixes;
};

// Choice codes come from the position among all choice elements, not from the value. In
// ChoiceDontKnowNotAllowed the marked choice comes first and is dropped, yet it still counts, so
// Low gets code 2 with value 1 in F2. Range rows count from 0 instead. A don't-know row has code
// -9999 and ends in -1, and its F2 falls back to 0 when the element has no value. It precedes the
// other rows except for intresponse, where the -9991 and -9992 label rows come first. Keep the
// rows in exactly this order, because they are compared as one string.
const ResponseCase kResponseCases[] = {
    {"Instruction",
     R"(<item itemid="q1" type="instruction" allowdontknow="false" allowgoback="true">
          <instructionresponse nextitem="q2"/></item>)",
     {{"1", "1", "OK", Cdata("q2"), "0"}},
     {}},
    {"InstructionWithoutResponseElement",
     R"(<item itemid="q1" type="instruction" allowdontknow="false" allowgoback="true"/>)", {}, {}},
    {"BinaryWithDontKnowAllowed",
     R"(<item itemid="q1" type="binary" allowdontknow="true" allowgoback="true"><binaryresponse>
          <first nextitem="q2" value="1">Yes</first><second nextitem="q3" value="0">No</second>
          <dontknow nextitem="q9">Not sure</dontknow></binaryresponse></item>)",
     {{"-9999", "0", Cdata("Not sure"), Cdata("q9"), "-1"},
      {"1", "1", Cdata("Yes"), Cdata("q2"), Cdata("1")},
      {"2", "2", Cdata("No"), Cdata("q3"), Cdata("0")}},
     {}},
    {"BinaryWithCapitalisedTrueOffersNoDontKnow",
     R"(<item itemid="q1" type="binary" allowdontknow="True" allowgoback="true"><binaryresponse>
          <dontknow nextitem="q9">Not sure</dontknow><first nextitem="q2" value="1">Yes</first>
          <second nextitem="q3" value="0">No</second></binaryresponse></item>)",
     {{"1", "1", Cdata("Yes"), Cdata("q2"), Cdata("1")},
      {"2", "2", Cdata("No"), Cdata("q3"), Cdata("0")}},
     {}},
    {"ChoiceWithMarkedDontKnowBetweenChoices",
     R"(<item itemid="q1" type="choice" allowdontknow="true" allowgoback="true"><choiceresponses>
          <choice value="1" nextitem="q2">Low</choice>
          <choice value="9" nextitem="q4" isdontknow="true">Unsure</choice>
          <choice value="3" nextitem="q3">High</choice></choiceresponses></item>)",
     {{"-9999", "9", "Unsure", "q4", "-1"},
      {"1", "1", Cdata("Low"), Cdata("q2"), Cdata("1")},
      {"3", "3", Cdata("High"), Cdata("q3"), Cdata("3")}},
     {}},
    {"ChoiceMarkedFalseIsNeitherChoiceNorDontKnow",
     R"(<item itemid="q1" type="choice" allowdontknow="true" allowgoback="true"><choiceresponses>
          <choice value="1" nextitem="q2">Low</choice>
          <choice value="2" nextitem="q3" isdontknow="false">Hidden</choice></choiceresponses></item>)",
     {{"1", "1", Cdata("Low"), Cdata("q2"), Cdata("1")}},
     {}},
    {"ChoiceDontKnowMarkedByNumberWithoutValue",
     R"(<item itemid="q1" type="choice" allowdontknow="true" allowgoback="true"><choiceresponses>
          <choice value="1" nextitem="q2">Low</choice>
          <choice isdontknow="1" nextitem="q5">Skip</choice></choiceresponses></item>)",
     {{"-9999", "0", "Skip", "q5", "-1"}, {"1", "1", Cdata("Low"), Cdata("q2"), Cdata("1")}},
     {}},
    {"ChoiceDontKnowNotAllowed",
     R"(<item itemid="q1" type="choice" allowdontknow="false" allowgoback="true"><choiceresponses>
          <choice value="9" nextitem="q4" isdontknow="TRUE">Unsure</choice>
          <choice value="1" nextitem="q2">Low</choice></choiceresponses></item>)",
     {{"2", "1", Cdata("Low"), Cdata("q2"), Cdata("1")}},
     {}},
    {"ChoiceWithoutChoicesElement",
     R"(<item itemid="q1" type="choice" allowdontknow="true" allowgoback="true">
          <choice value="1" nextitem="q2" isdontknow="true">Low</choice></item>)", {}, {}},
    {"ChoiceWithUnreadableDontKnowMark",
     R"(<item itemid="q1" type="choice" allowdontknow="true" allowgoback="true"><choiceresponses>
          <choice value="9" nextitem="q4" isdontknow="maybe">Unsure</choice>
          <choice value="1" nextitem="q2">Low</choice></choiceresponses></item>)",
     {{"2", "1", Cdata("Low"), Cdata("q2"), Cdata("1")}},
     {"Error in DontKnowXml : "}},
    {"CapitalisedTypeIsNotHandled",
     R"(<item itemid="q1" type="Choice" allowdontknow="false" allowgoback="true"><choiceresponses>
          <choice value="1" nextitem="q2">Low</choice></choiceresponses></item>)", {}, {}},
    {"UnknownType",
     R"(<item itemid="q1" type="slider" allowdontknow="false" allowgoback="true"/>)", {}, {}},
    {"IntResponseWithDontKnowAndTwoRanges",
     R"(<item itemid="q1" type=" intresponse " allowdontknow="true" allowgoback="true">
          <intresponse lower="0" upper="10" lowerlabel="None" upperlabel="Lots">
          <range lower="0" upper="4" nextitem="q2"/>
          <dontknow isdontknow="true" value="-1" nextitem="q7">Can't say</dontknow>
          <group><range lower="5" upper="10" nextitem="q3"/></group></intresponse></item>)",
     {{"-9991", "0", Cdata("None"), " ", "0"},
      {"-9992", "10", Cdata("Lots"), " ", "0"},
      {"-9999", "-1", "Can't say", "q7", "-1"},
      {"0", "0", "4", Cdata("q2"), "0"},
      {"1", "5", "10", Cdata("q3"), "0"}},
     {}},
    {"IntResponseWithoutResponseElement",
     R"(<item itemid="q1" type="intresponse" allowdontknow="false" allowgoback="true"/>)", {},
     {"Error in AnswerDbXml : "}},
    {"FreeFormIntPutsDontKnowFirst",
     R"(<item itemid="q1" type="freeformint" allowdontknow="true" allowgoback="false">
          <freeformintresponse lower="1" upper="99" increment="1">
          <na isdontknow="true" nextitem="q8">n/a</na>
          <freeformintrange lower="1" upper="50" nextitem="q2"/></freeformintresponse></item>)",
     {{"-9999", "0", "n/a", "q8", "-1"},
      {"-9991", "1", "lower", "increment", "0"},
      {"-9992", "99", "upper", "increment", "0"},
      {"0", "1", "50", Cdata("q2"), "0"}},
     {}},
    {"DateTimeAskingForNeitherAsksForTime",
     R"(<item itemid="q1" type="datetime" allowdontknow="true" allowgoback="true">
          <datetimeresponse date="false" time="false" nextitem="q3"/></item>)",
     {{"-9999", "0", "don't know", "q3", "-1"}, {"1", "false", "true", Cdata("q3"), "0"}},
     {}},
    {"DateTimeAskingForDate",
     R"(<item itemid="q1" type="datetime" allowdontknow="false" allowgoback="true">
          <datetimeresponse date="true" time="false" nextitem="q3"/></item>)",
     {{"1", "true", "false", Cdata("q3"), "0"}},
     {}},
    {"DateTimeWithoutResponseElement",
     R"(<item itemid="q1" type="datetime" allowdontknow="true" allowgoback="true"/>)", {}, {}},
    {"AnalogWithDontKnowAndRanges",
     R"(<item itemid="q1" type="analog" allowdontknow="true" allowgoback="true">
          <analogresponse lower="0" upper="100" lowerlabel="Calm" upperlabel="Tense" increment="5">
          <skip isdontknow="true" value="-5" nextitem="q9">Skip</skip>
          <analogrange lower="0" upper="49" nextitem="q2"/>
          <analogrange lower="50" upper="100" nextitem="q3"/></analogresponse></item>)",
     {{"-9999", "-5", "Skip", "q9", "-1"},
      {"-9991", "0", Cdata("Calm"), "5", "0"},
      {"-9992", "100", Cdata("Tense"), "5", "0"},
      {"0", "0", "49", Cdata("q2"), "0"},
      {"1", "50", "100", Cdata("q3"), "0"}},
     {}},
    {"FreeFormWithDontKnow",
     R"(<item itemid="q1" type="freeform" allowdontknow="true" allowgoback="true">
          <freeformresponse nextitem="q2"/><none isdontknow="true" nextitem="q5">None</none></item>)",
     {{"-9999", "0", "None", "q5", "-1"}, {"1", " ", " ", Cdata("q2"), "0"}},
     {}},
    {"FreeFormWithoutResponseElementKeepsDontKnow",
     R"(<item itemid="q1" type="freeform" allowdontknow="true" allowgoback="true">
          <none isdontknow="true" nextitem="q5">None</none></item>)",
     {{"-9999", "0", "None", "q5", "-1"}},
     {}},
    {"End",
     R"(<item itemid="q1" type="end" allowdontknow="true" allowgoback="false"/>)",
     {{"1", " ", " ", "END", "0"}},
     {}},
    {"RowLackingAnAttributeDropsAllRowsOfTheItem",
     R"(<item itemid="q1" type="binary" allowdontknow="false" allowgoback="true"><binaryresponse>
          <first nextitem="q2" value="1">Yes</first><second value="0">No</second>
          </binaryresponse></item>)",
     {},
     {"Error in AnswerDbXml : "}},
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ResponseCase. Without it a failing case would be printed as raw bytes rather than by its name.
void PrintTo(const ResponseCase& testCase, std::ostream* out) { *out << testCase.name; }

class ResponseRowsTest : public ::testing::TestWithParam<ResponseCase> {};

// Runs a single item through the whole conversion and compares the response text exactly, but
// checks of the question text only that it is there. The exact question rows are covered by
// OneRowPerItemCountedFromZero.
TEST_P(ResponseRowsTest, WritesTheRowsOfTheItemType) {
  const ResponseCase& testCase = GetParam();
  // Created before the conversion, so that the boxes read further down are the ones raised during
  // this case alone.
  RecordedRun run;
  const pugi::xml_document document = Parse(std::string("<items>") + testCase.item + "</items>");
  std::string questions;
  std::string responses;
  // True is expected even for the cases that raise an error box: a failure inside one item's
  // responses is reported but does not fail the questionnaire. The check is fatal because the
  // outputs mean nothing after a failed call.
  ASSERT_TRUE(QuestionDbXml(document.child("items"), "42", questions, responses));

  std::string expected;
  // Rows are joined without any separator, so a missing, extra or reordered row makes the
  // comparison fail.
  for (const auto& row : testCase.rows) expected += ResponseRow(row);
  EXPECT_EQ(responses, expected);
  EXPECT_NE(questions, "") << "the item keeps its question row";
  // Fatal on purpose, since the loop indexes both lists by the same counter. It also proves that
  // cases with no prefixes raise no box.
  ASSERT_EQ(run.boxes().size(), testCase.boxPrefixes.size());
  for (std::size_t i = 0; i < testCase.boxPrefixes.size(); ++i) {
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test and yields 0 on success.
    EXPECT_EQ(run.boxes()[i].rfind(testCase.boxPrefixes[i], 0), 0u) << run.boxes()[i];
    // A message equal to its bare prefix would pass the line above, so the length check demands
    // some text after it.
    EXPECT_GT(run.boxes()[i].size(), testCase.boxPrefixes[i].size()) << "description follows";
  }
}

// The case name becomes the last part of the test name. It must therefore be unique in the table
// and consist of letters and digits, or GoogleTest rejects the suite.
INSTANTIATE_TEST_SUITE_P(QuestionTypes, ResponseRowsTest, ::testing::ValuesIn(kResponseCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The first item pads its attributes with spaces, which must be gone from both outputs, and its
// text holds an entity that must come out decoded inside CDATA. The second shows that the element
// name does not matter, as the child called anything still gets a row.
TEST(QuestionRowsTest, OneRowPerItemCountedFromZero) {
  RecordedRun run;
  const pugi::xml_document document = Parse(R"(<items>
      <item itemid=" q1 " type=" instruction " allowdontknow=" false " allowgoback=" true ">
        <text>Welcome, &amp; thanks</text><instructionresponse nextitem="q2"/></item>
      <anything itemid="q2" type="end" allowdontknow="true" allowgoback="false"/>
    </items>)");
  std::string questions;
  std::string responses;
  ASSERT_TRUE(QuestionDbXml(document.child("items"), "42", questions, responses));
  // F4 is the item's position, 0 and then 1. An item without text leaves F3 bare instead of
  // writing an empty CDATA section.
  EXPECT_EQ(questions,
            Row({"42-" + Cdata("q1"), Cdata("q1"), Cdata("Welcome, & thanks"), "0", "instruction",
                 "false", "true"}) +
                Row({"42-" + Cdata("q2"), Cdata("q2"), "", "1", "end", "true", "false"}));
  // Responses of all items go into one string in item order, and the item id in F1 tells them
  // apart.
  EXPECT_EQ(responses, Row({"42-" + Cdata("q1") + "-1", "1", "OK", Cdata("q2"), "0"}) +
                           Row({"42-" + Cdata("q2") + "-1", " ", " ", "END", "0"}));
  EXPECT_TRUE(run.boxes().empty());
}

TEST(QuestionRowsTest, ItemsWithoutChildrenGiveEmptyOutputs) {
  RecordedRun run;
  const pugi::xml_document document = Parse("<items/>");
  // Starting from a non-empty value shows that a successful call replaces the old contents even
  // when there is nothing to write.
  std::string questions = "before";
  std::string responses = "before";
  EXPECT_TRUE(QuestionDbXml(document.child("items"), "42", questions, responses));
  EXPECT_EQ(questions, "");
  EXPECT_EQ(responses, "");
}

// Counterpart of the per-item failures: a missing item attribute or items element makes the whole
// call return false, raises one box and leaves the caller's strings alone.
TEST(QuestionRowsTest, FailureLeavesOutputsAndIsReported) {
  const struct {
    const char* name;
    const char* items;  // empty: no <items> element at all
  } kCases[] = {
      {"missing itemid", R"(<items><item type="end" allowdontknow="true" allowgoback="true"/></items>)"},
      {"missing type", R"(<items><item itemid="q1" allowdontknow="true" allowgoback="true"/></items>)"},
      {"missing allowgoback",
       R"(<items><item itemid="q1" type="end" allowdontknow="true"/></items>)"},
      {"missing items element", ""},
  };
  for (const auto& testCase : kCases) {
    SCOPED_TRACE(testCase.name);
    // A fresh recorder for each pass keeps the box count at one and the log to a single routine.
    // Sharing one across the loop would add up the earlier cases.
    RecordedRun run;
    // The outer element keeps the document well formed when a case supplies no items element,
    // because pugixml reports an error for a document without a root.
    const pugi::xml_document document = Parse(std::string("<questionnaire>") + testCase.items +
                                              "</questionnaire>");
    std::string questions = "before";
    std::string responses = "before";
    // In pugixml, child() returns a null node when nothing matches, so the last case hands the
    // function a null node rather than failing in the lookup.
    EXPECT_FALSE(QuestionDbXml(document.child("questionnaire").child("items"), "42", questions,
                               responses));
    EXPECT_EQ(questions, "before");
    EXPECT_EQ(responses, "before");
    ASSERT_EQ(run.boxes().size(), 1u);
    EXPECT_EQ(run.boxes()[0].rfind("Error in QuestionDbXml : ", 0), 0u) << run.boxes()[0];
    // The log spells the routine with a capital B, unlike the box text checked just above, so the
    // two strings must not be unified.
    EXPECT_EQ(run.HotSyncLogRoutines(), std::vector<std::string>{"QuestionDBXml"});
    EXPECT_NE(run.HotSyncLogText().find(" Position -  0"), std::string::npos);
  }
}

// Each item fails in a different routine, and the log must name both in item order while the call
// still succeeds. The second item also lacks its response element, which adds no log entry of its
// own for freeform.
TEST(QuestionRowsTest, ItemFailuresAreLoggedUnderTheirRoutines) {
  RecordedRun run;
  const pugi::xml_document document = Parse(R"(<items>
      <item itemid="q1" type="intresponse" allowdontknow="false" allowgoback="true"/>
      <item itemid="q2" type="freeform" allowdontknow="true" allowgoback="true">
        <x isdontknow="perhaps" nextitem="q3">?</x></item>
    </items>)");
  std::string questions;
  std::string responses;
  ASSERT_TRUE(QuestionDbXml(document.child("items"), "42", questions, responses));
  EXPECT_EQ(responses, "");
  EXPECT_EQ(run.HotSyncLogRoutines(), (std::vector<std::string>{"AnswerDBXml", "DontKnowXml"}));
}

}  // namespace
}  // namespace ardeno::testing
