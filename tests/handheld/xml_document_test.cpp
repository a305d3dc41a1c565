// The XML document object: loading, parse-error details, element search,
// child-path selection and node text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "handheld/xml_document.h"
#include "platform/error.h"
#include "platform/settings.h"
#include "tests/support/handheld_fixture.h"

namespace ardeno {
namespace {

// Drives one document object through loading from text and from files, then checks what a failed
// load reports and how a loaded tree is searched and read. A load returns false on failure and
// leaves the details in parseError, which the next load replaces, so the error must be read before
// the object is used again. Selection and text functions work on pugixml nodes, where an empty
// node stands for nothing found.
TEST(XmlDocument, NoRootElementForEmptyAndBlankTexts) {
  for (const std::string text : {"", "   ", "\r\n\t ", "<?xml version=\"1.0\"?>", "<!-- c -->"}) {
    XmlDocument document;
    EXPECT_FALSE(document.LoadXml(text)) << text;
    EXPECT_EQ(document.parseError().errorCode, kXmlNoRootElement) << text;
    EXPECT_EQ(kXmlNoRootElement, -1072896680);
  }
}

TEST(XmlDocument, MalformedTextGivesPositionLineColumnAndSourceLine) {
  struct Case {
    std::string text;
    long line;
    std::string sourceText;
  };
  const Case cases[] = {
      {"not xml", 1, "not xml"},
      {"<a><b></a>", 1, "<a><b></a>"},
      {"<table>\r\n<R><F1>x</F2></R>\r\n</table>", 2, "<R><F1>x</F2></R>"},
      {"<a>\n\xC3\xA9\xC3\xA9 </b></a>", 2, "\xC3\xA9\xC3\xA9 </b></a>"},
      {"<a>", 1, "<a>"},
      {"<a></a>\r\n<b></b>", 2, "<b></b>"},
      {"<a/>\njunk", 2, "junk"},
      {"junk<a/>", 1, "junk<a/>"},
      // A bare "&" and a "<" in an attribute value, which pugixml alone lets through.
      {"<table name=\"A&B\" >\n<R/></table>", 1, "<table name=\"A&B\" >"},
      {"<table name=\"A<B\" ></table>", 1, "<table name=\"A<B\" ></table>"},
      {"<a>\nx & y</a>", 2, "x & y</a>"},
      {"<a>&#;</a>", 1, "<a>&#;</a>"},
      {"<a>&amp</a>", 1, "<a>&amp</a>"},
  };
  for (const Case& c : cases) {
    XmlDocument document;
    EXPECT_FALSE(document.LoadXml(c.text)) << c.text;
    const XmlParseError& error = document.parseError();
    EXPECT_EQ(error.errorCode, kXmlMalformed) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_EQ(error.sourceText, c.sourceText) << c.text;
    EXPECT_FALSE(error.reason.empty());
    EXPECT_GE(error.linePosition, 1);
    // Both positions count from 1, and the file position also includes the lines before, so it can
    // equal the column but not be smaller.
    EXPECT_GE(error.filePosition, error.linePosition);
  }
}

// A fault in a line of 700 KB quotes a short window around it, not the line.
TEST(XmlDocument, TheSourceTextIsAShortWindowAroundTheFault) {
  const std::string before(350000, 'a');
  const std::string after(350000, 'b');
  XmlDocument document;
  EXPECT_FALSE(document.LoadXml("<r x=\"" + before + "\" <!bad " + after + "\"/>"));
  const std::string& source = document.parseError().sourceText;
  // The line has more than 700,000 characters. The dots at both ends show that it was cut on each
  // side, and the fault itself must still be inside the window.
  EXPECT_LE(source.size(), 130u) << source.substr(0, 200);
  EXPECT_TRUE(source.starts_with("...a")) << source;
  EXPECT_TRUE(source.ends_with("...")) << source;
  EXPECT_NE(source.find("<!bad"), std::string::npos) << source;
  EXPECT_LE(ParseErrorMessage(document.parseError()).size(), 250u);
}

// Documents over the max_document_bytes setting (default 8 MB) are refused
// before parsing, whatever they hold.
TEST(XmlDocument, ADocumentOverTheSizeLimitIsRefusedUnread) {
  const std::size_t limit = platform::Settings{}.maxDocumentBytes;
  // "<r>" and "</r>" take 3 + 4 = 7 bytes, so the text is exactly as long as the limit, which is
  // still allowed.
  std::string text = "<r>" + std::string(limit - 7, 'x') + "</r>";
  ASSERT_EQ(text.size(), limit);
  XmlDocument document;
  EXPECT_TRUE(document.LoadXml(text));
  // Goes in right behind "<r>", so the text stays well-formed and only its size can be the cause
  // of the refusal.
  text.insert(3, "y");
  EXPECT_FALSE(document.LoadXml(text));
  EXPECT_NE(document.parseError().reason.find("more than the " + std::to_string(limit) +
                                              " that the setting max_document_bytes allows"),
            std::string::npos)
      << document.parseError().reason;
  EXPECT_EQ(document.parseError().sourceText, "");

  testing::TemporaryHandheld folder;
  const std::filesystem::path file = folder.path() / "big.tqv";
  // Binary mode keeps the byte count exact. The unnamed stream closes at the end of the statement,
  // so the file is complete before it is loaded.
  std::ofstream(file, std::ios::binary) << text;
  EXPECT_FALSE(document.LoadFile(file.string()));
  EXPECT_NE(document.parseError().reason.find("max_document_bytes"), std::string::npos);
}

TEST(XmlDocument, ReferencesCommentsAndCdataAreNoStrayCharacters) {
  // Guards the check for stray characters against false alarms: "&" and "<" are allowed inside
  // comments and CDATA, and a bare ">" is allowed in an attribute value.
  for (const std::string text :
       {"<a b=\"x&amp;y&#60;&#x3C;\">&lt;&gt;&quot;&apos;&#38;</a>", "<a><![CDATA[x & <y>]]></a>",
        "<a><!-- & < --></a>", "<?xml version=\"1.0\"?><a b='>'>&amp;</a>"}) {
    XmlDocument document;
    EXPECT_TRUE(document.LoadXml(text)) << text << ": " << document.parseError().reason;
  }
}

TEST(XmlDocument, PositionsCountCharactersFromOne) {
  XmlDocument document;
  // The mismatched name is the sixth character of line 2 and the tenth of the text.
  ASSERT_FALSE(document.LoadXml("<a>\n\xC3\xA9\xC3\xA9 </b></a>"));
  EXPECT_EQ(document.parseError().line, 2);
  // The two accented letters, the blank, "<" and "/" come before the name, which makes it the
  // sixth character. Counting UTF-8 bytes would give 8. The first line adds "<a>" and its break,
  // and 4 + 6 = 10.
  EXPECT_EQ(document.parseError().linePosition, 6);
  EXPECT_EQ(document.parseError().filePosition, 10);
  // A second root element is reported where it starts.
  ASSERT_FALSE(document.LoadXml("<a/><b/>"));
  EXPECT_EQ(document.parseError().linePosition, 5);
  // A failed load leaves no root at all, not even the first element, which was complete.
  EXPECT_FALSE(document.root());
}

TEST(XmlDocument, ReloadingClearsTheEarlierError) {
  XmlDocument document;
  ASSERT_FALSE(document.LoadXml("<a>"));
  ASSERT_TRUE(document.LoadXml("<a/>"));
  EXPECT_EQ(document.parseError().errorCode, 0);
  EXPECT_STREQ(document.root().name(), "a");
}

TEST(XmlDocument, ParseErrorMessageRunsLineAndColumnTogether) {
  const XmlParseError error{kXmlMalformed, 12, 3, 4, "Mismatched end tag", "<F1>x</F2>"};
  // The values 3 and 4 are printed with nothing between them, so "34" is not one number. The
  // source text likewise follows the reason without a blank.
  EXPECT_EQ(ParseErrorMessage(error),
            "-1072896767 at 12 line: 34REASON Mismatched end tag<F1>x</F2>");
  XmlDocument document;
  ASSERT_FALSE(document.LoadXml(""));
  EXPECT_EQ(ParseErrorMessage(document.parseError()).rfind("-1072896680 at ", 0), 0u);
}

TEST(XmlDocument, LoadsFilesAndReportsMissingOnes) {
  testing::TemporaryHandheld folder;
  const auto path = folder.path() / "protocol.tqv";
  std::ofstream(path) << "<?xml version=\"1.0\"?>\r\n<protocol name=\"P &amp; Q\"/>\r\n";
  XmlDocument document;
  ASSERT_TRUE(document.LoadFile(path.string()));
  EXPECT_STREQ(document.root().attribute("name").value(), "P & Q");

  EXPECT_FALSE(document.LoadFile((folder.path() / "missing.tqv").string()));
  EXPECT_EQ(document.parseError().errorCode, kXmlMalformed);
  // A folder given as the file must fail like a missing file, with the same error code.
  EXPECT_FALSE(document.LoadFile(folder.path().string()));
  EXPECT_EQ(document.parseError().errorCode, kXmlMalformed);

  const auto broken = folder.path() / "broken.tqv";
  std::ofstream(broken) << "<protocol>\n<q>\n</protocol>\n";
  EXPECT_FALSE(document.LoadFile(broken.string()));
  EXPECT_EQ(document.parseError().line, 3);
  EXPECT_EQ(document.parseError().sourceText, "</protocol>");
}

TEST(XmlDocument, ElementsByNameFindsEveryDepthInDocumentOrderBelowTheScope) {
  XmlDocument document;
  ASSERT_TRUE(document.LoadXml(
      "<table name=\"outer\"><x><table name=\"a\"/></x><table name=\"b\"><table name=\"c\"/>"
      "</table></table>"));
  std::string names;
  for (pugi::xml_node table : ElementsByName(document.document(), "table")) {
    names += table.attribute("name").value();
  }
  // Table "a" lies deeper than "b" but comes first, since its start tag does.
  EXPECT_EQ(names, "outerabc");
  // The scope itself is not part of the result: from the document the root table counts and gives
  // four, from the root only the three below it.
  EXPECT_EQ(ElementsByName(document.root(), "table").size(), 3u);
  EXPECT_TRUE(ElementsByName(document.root(), "TABLE").empty());
}

TEST(XmlDocument, WhiteSpaceBetweenElementsIsNoChildNode) {
  XmlDocument document;
  ASSERT_TRUE(document.LoadXml("<table>\r\n  <R>\n    <F1> 5 </F1>\n    <F2>   </F2>\n  </R>\n</table>"));
  const pugi::xml_node row = document.root().first_child();
  EXPECT_STREQ(row.name(), "R");
  EXPECT_EQ(std::distance(document.root().begin(), document.root().end()), 1);
  // The line breaks and indents between the elements would otherwise be counted as child nodes,
  // and first_child would return text instead of the row.
  EXPECT_EQ(std::distance(row.begin(), row.end()), 2);
  EXPECT_EQ(NodeText(row.first_child()), " 5 ");
  // Text of blanks alone is dropped even inside a field, while the blanks around the 5 are kept.
  EXPECT_EQ(NodeText(row.last_child()), "");
}

TEST(XmlDocument, NodeTextJoinsCharacterDataAndFieldTextTrimsIt) {
  XmlDocument document;
  ASSERT_TRUE(document.LoadXml(
      "<R><F1>\n\t a <![CDATA[<b> & ]]>c&amp;d<x>e</x>\r\n</F1><F2><![CDATA[ 7 ]]></F2></R>"));
  const pugi::xml_node f1 = document.root().child("F1");
  // The line break after </x> is a text node of white space only: dropped.
  EXPECT_EQ(NodeText(f1), "\n\t a <b> & c&de");
  EXPECT_EQ(FieldText(f1), "a <b> & c&de");
  // Blanks inside CDATA are kept by NodeText but trimmed by FieldText.
  EXPECT_EQ(FieldText(document.root().child("F2")), "7");
  EXPECT_EQ(NodeText(document.root()), NodeText(f1) + " 7 ");
  EXPECT_EQ(FieldText(pugi::xml_node()), "");
}

TEST(XmlDocument, SelectFirstFollowsARelativeChildPath) {
  XmlDocument document;
  ASSERT_TRUE(document.LoadXml(
      "<table><R><F2>a</F2></R><R><F1>first</F1><F3>x</F3></R><R><F1>second</F1></R></table>"));
  // The first R has no F1, so the search must go on to the next R and not give up at the first
  // matching step.
  EXPECT_EQ(NodeText(SelectFirst(document.root(), "R/F1")), "first");
  EXPECT_EQ(NodeText(SelectFirst(document.root(), "R/F2")), "a");
  EXPECT_FALSE(SelectFirst(document.root(), "R/F9"));
  // The path starts at the children of the given node, so the root's own name finds nothing.
  EXPECT_FALSE(SelectFirst(document.root(), "table"));
  // An empty step is an error in the path and throws, while a path that finds nothing gives an
  // empty node.
  EXPECT_THROW(SelectFirst(document.root(), "R/"), Error);
}

}  // namespace
}  // namespace ardeno
