// Values holding "&", "<" or ">" that the rows carry without a CDATA section
// are escaped, so the document still loads and hands back the values.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <regex>

#include "handheld/xml_document.h"
#include "tests/transform/transform_test_support.h"
#include "transform/protocol_transform.h"

namespace ardeno::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Markup characters left bare outside CDATA sections: an "&" that starts no
// character reference, or a "<" or ">" that is not part of a tag.
bool HasBareMarkup(const std::string& document) {
  static const std::regex kCdata("<!\\[CDATA\\[[\\s\\S]*?\\]\\]>");
  static const std::regex kTag("</?[A-Za-z][A-Za-z0-9]*( [a-z]+=\"[^\"]*\")* ?>");
  static const std::regex kBareAmpersand("&(?!amp;|lt;|gt;)");
  const std::string text = std::regex_replace(std::regex_replace(document, kCdata, ""), kTag, "");
  return std::regex_search(text, kBareAmpersand) || text.find_first_of("<>") != std::string::npos;
}

// The field values of every row of the named table, as a reader of the document sees them.
Rows TableValues(const pugi::xml_document& document, const std::string& name) {
  Rows rows;
  for (const pugi::xml_node table : ElementsByName(document, "table")) {
    if (name != table.attribute("name").value()) continue;
    for (const pugi::xml_node row : table.children("R")) {
      std::vector<std::string> fields;
      for (const pugi::xml_node field : row.children()) fields.push_back(NodeText(field));
      rows.push_back(fields);
    }
  }
  return rows;
}

TEST(MarkupValuesTest, DocumentLoadsAndCarriesTheValuesUnchanged) {
  StudyRun run;
  const std::string result = transform::TranformTqvesXml(run.state, FixturePath("markup.tqv"));
  EXPECT_TRUE(run.boxes().empty()) << run.boxes()[0];
  EXPECT_FALSE(HasBareMarkup(result)) << result;
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(result.c_str())) << result;

  EXPECT_EQ(TableValues(document, "Protocol-Tqvs"),
            (Rows{{"Sleep & Study", "2.0.0", "2004 <draft>", "R&amp;D", "", ""}}));
  EXPECT_EQ(TableValues(document, "Questionaire-Tqvs"),
            (Rows{{"Markup & <Co>", "18", "5 & 10", "<yes>", "x&1", "{Q-MARKUP}"}}));
  EXPECT_EQ(TableValues(document, "Question-Tqvs"),
            (Rows{{"18-x&1", "x&1", "Salt & pepper <both>?", "0", "choice", "true", "a&b"},
                  {"18-x2", "x2", "", "1", "analog", "false", "true"}}));
  EXPECT_EQ(TableValues(document, "Response-Tqvs"),
            (Rows{{"18-x&1--9999", "<9>", "<none> & n/a", "x>3", "-1"},
                  {"18-x&1-1", "1&2", "Both & more", "x<2", "1&2"},
                  {"18-x2--9991", "<0", "a<b", "&5", "0"},
                  {"18-x2--9992", "100>", "]]>", "&5", "0"}}));
  EXPECT_EQ(TableValues(document, "FInterval-Tqvs"),
            (Rows{{"18", "", "", "", "", "", "", "", "<08:00", "22:00>", "60 & more"}}));
}

}  // namespace
}  // namespace ardeno::testing
