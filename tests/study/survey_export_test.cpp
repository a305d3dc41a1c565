// The survey and choices rows of a document's items where the sample study
// does not go: list names taken twice or holding blanks, answers that lead to
// different items, partial routing by value, a typed number's don't-know
// answer, and the problems of items that lack what their type needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "tools/study/survey_export.h"
#include "tools/study/workbook_rows.h"

namespace ardeno::testing {
namespace {

using tools::Workbook;
using tools::WorkbookSheet;

struct Exported {
  Workbook workbook = tools::EmptyStudyWorkbook();
  tools::ExportProblems problems;

  // The cell of the row (under the header) and column of the sheet.
  std::string Cell(const char* sheet, std::size_t row, const char* column) {
    const WorkbookSheet& found = tools::SheetNamed(workbook, sheet);
    const auto& header = found.rows.at(0);
    const auto at = std::find(header.begin(), header.end(), column);
    EXPECT_NE(at, header.end()) << column;
    if (at == header.end() || row + 1 >= found.rows.size()) return "(none)";
    return found.rows[row + 1][static_cast<std::size_t>(at - header.begin())];
  }
};

// Exports each questionnaire of the document, its first item its alert's.
Exported Export(const std::string& document) {
  pugi::xml_document parsed;
  EXPECT_TRUE(parsed.load_string(document.c_str())) << document;
  Exported exported;
  tools::SurveyExport survey(tools::SheetNamed(exported.workbook, "survey"),
                             tools::SheetNamed(exported.workbook, "choices"), exported.problems);
  for (const pugi::xml_node questionnaire : parsed.child("protocol").children("questionnaire")) {
    survey.AddQuestionnaire(questionnaire, questionnaire.attribute("name").value(),
                            questionnaire.child("alert").attribute("firstItem").value());
  }
  return exported;
}

TEST(SurveyExportTest, ItemsBeyondTheSampleBecomeTheRowsTheGuideDescribes) {
  Exported exported = Export(R"(<protocol>
    <questionnaire name="One"><alert type="unprompted" firstItem="Q 1"/><items>
      <item itemid="Q 1" type="choice" allowdontknow="false" allowgoback="true"><text>Pick</text>
        <choiceresponses>
          <choice value="1" nextitem="N2">Left</choice>
          <choice value="2" nextitem="N3">Right</choice>
        </choiceresponses></item>
      <item itemid="N2" type="freeformint" allowdontknow="true" allowgoback="true">
        <text>How many?</text>
        <freeformintresponse lower="0" upper="9">
          <dontknow isdontknow="true" value="-1" nextitem="N3">No idea</dontknow>
          <freeformintrange lower="0" upper="9" nextitem="N3"/>
        </freeformintresponse></item>
      <item itemid="N3" type="analog" allowdontknow="false" allowgoback="true">
        <text>How much?</text>
        <analogresponse lower="0" upper="10" lowerlabel="none" upperlabel="all" increment="2">
          <analogrange lower="0" upper="5" nextitem="N4"/>
        </analogresponse></item>
      <item itemid="N4" type="end" allowdontknow="false" allowgoback="false"><text>Bye</text></item>
    </items></questionnaire>
    <questionnaire name="Two"><alert type="unprompted" firstItem="Q 1"/><items>
      <item itemid="Q 1" type="binary" allowdontknow="false" allowgoback="false"><text>Yes?</text>
        <binaryresponse>
          <first value="1" nextitem="E">Yes</first><second value="0" nextitem="E">No</second>
        </binaryresponse></item>
      <item itemid="E" type="end" allowdontknow="false" allowgoback="false"><text>Bye</text></item>
    </items></questionnaire>
  </protocol>)");
  EXPECT_EQ(exported.problems, tools::ExportProblems{});
  const struct {
    const char* sheet;
    std::size_t row;
    const char* column;
    const char* value;
  } cells[] = {
      // a blank in the code becomes _, and the second list of that code is told apart
      {"survey", 0, "type", "select_one Q_1"},
      {"survey", 4, "type", "binary Q_1_2"},
      {"choices", 2, "list_name", "Q_1_2"},
      // answers leading to different items carry their own next
      {"survey", 0, "next", ""},
      {"choices", 0, "next", "N2"},
      {"choices", 1, "next", "N3"},
      // ... and answers all leading to one item say it once, on the item
      {"survey", 4, "next", "E"},
      {"choices", 2, "next", ""},
      // a typed number with its don't-know answer
      {"survey", 1, "type", "integer"},
      {"survey", 1, "next", "N3"},
      {"survey", 1, "dont_know_value", "-1"},
      {"survey", 1, "dont_know_label", "No idea"},
      {"survey", 1, "dont_know_next", "N3"},
      // a range over part of the scale stays a range
      {"survey", 2, "ranges", "0..5 N4"},
      {"survey", 2, "next", ""},
      {"survey", 2, "step", "2"},
      {"survey", 2, "lower_label", "none"},
      {"survey", 0, "first", "yes"},
      {"survey", 1, "first", ""},
  };
  for (const auto& c : cells) {
    EXPECT_EQ(exported.Cell(c.sheet, c.row, c.column), c.value)
        << c.sheet << " row " << c.row << " " << c.column;
  }
}

TEST(SurveyExportTest, AnItemWithoutWhatItsTypeNeedsIsAProblemNamingIt) {
  const struct {
    const char* item;
    const char* problem;
  } cases[] = {
      {R"(<item itemid="S" type="intresponse" allowdontknow="false" allowgoback="true"/>)",
       "questionnaire \"Q\", item \"S\": the item has no <intresponse>"},
      {R"(<item itemid="S" type="choice" allowdontknow="false" allowgoback="true">
            <choiceresponses><choice nextitem="S">No value</choice></choiceresponses></item>)",
       "questionnaire \"Q\", item \"S\": <choice> has no value"},
      {R"(<item itemid="S" type="binary" allowdontknow="false" allowgoback="true">
            <binaryresponse><first value="1" nextitem="S">Yes</first></binaryresponse></item>)",
       "questionnaire \"Q\", item \"S\": the item has no <second> answer"},
      {R"(<item itemid="S" type="scale" allowdontknow="false" allowgoback="true"/>)",
       "questionnaire \"Q\", item \"S\": the type \"scale\" is not one the protocol guide lists"},
      {R"(<item itemid="T" type="end" allowdontknow="false" allowgoback="false"/>)",
       "questionnaire \"Q\": its alert's firstItem \"S\" names none of its items"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    const Exported exported =
        Export(std::string(R"(<protocol><questionnaire name="Q"><alert firstItem="S"/><items>)") +
               c.item + "</items></questionnaire></protocol>");
    ASSERT_FALSE(exported.problems.empty());
    EXPECT_EQ(exported.problems.front().rfind(c.problem, 0), 0u) << exported.problems.front();
  }
}

}  // namespace
}  // namespace ardeno::testing
