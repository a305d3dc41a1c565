// Documents read as their authors wrote them: the declared encoding or the
// byte-order mark, entities, duplicate attributes and nesting depth.
#include <gtest/gtest.h>

#include <string>

#include "handheld/xml_checks.h"
#include "handheld/xml_document.h"

namespace ardeno {
namespace {

// "Café €" as UTF-8, and the same document in other encodings.
constexpr const char* kUtf8Name = "Caf\xC3\xA9 \xE2\x82\xAC";

// Widens each character to two bytes, low byte first, so "<a" becomes 3C 00 61 00. The high byte
// is a fixed zero, so the input must be ASCII. Passing false for the mark gives a piece that can
// be joined to others in the middle of a document.
std::string Utf16Le(const std::string& ascii, bool mark) {
  std::string out = mark ? std::string("\xFF\xFE", 2) : std::string();
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

// Puts the zero byte first, so "<" becomes 00 3C. The result begins with the mark FE FF, so it
// stands for a whole document and is not meant to be joined onto another piece.
std::string Utf16Be(const std::string& ascii) {
  std::string out("\xFE\xFF", 2);
  for (char c : ascii) {
    out += '\0';
    out += c;
  }
  return out;
}

// Returns a string of its own, so the checks compare characters and not pointers.
std::string NameOf(XmlDocument& document) { return document.root().attribute("name").value(); }

TEST(XmlReading, EveryEncodingAnAuthorDeclaresReadsAsTheSameText) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string name;
  };
  // The length is given because the second byte is NUL: without it the string would end after E9,
  // and each later code unit would be read one byte out of step.
  const std::string eAcute16 = std::string("\xE9\x00", 2);
  // U+20AC with its low byte first, as in the little-endian pieces it is joined to.
  const std::string euro16 = std::string("\xAC\x20", 2);
  // Byte 80 is the euro sign in windows-1252, so those rows expect the full name, while the
  // ISO-8859-1 row has only the accented letter because that encoding has no euro sign. The
  // UTF-16LE rows are joined from pieces since the helper can widen only ASCII; only the first
  // piece may carry the mark.
  const Case cases[] = {
      {"UTF-8 undeclared", std::string("<p name=\"") + kUtf8Name + "\"/>", kUtf8Name},
      {"UTF-8 declared", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><p name=\"") +
                             kUtf8Name + "\"/>", kUtf8Name},
      {"UTF-8 with its mark", std::string("\xEF\xBB\xBF<p name=\"") + kUtf8Name + "\"/>",
       kUtf8Name},
      {"windows-1252",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?><p name=\"Caf\xE9 \x80\"/>",
       kUtf8Name},
      {"Windows-1252 in single quotes",
       "<?xml version='1.0' encoding='Windows-1252'?><p name=\"Caf\xE9 \x80\"/>", kUtf8Name},
      {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><p name=\"Caf\xE9\"/>",
       "Caf\xC3\xA9"},
      {"UTF-16LE with its mark",
       Utf16Le("<?xml version=\"1.0\" encoding=\"UTF-16\"?><p name=\"Caf", true) + eAcute16 +
           Utf16Le(" ", false) + euro16 + Utf16Le("\"/>", false),
       kUtf8Name},
      {"UTF-16LE without a mark", Utf16Le("<?xml version=\"1.0\"?><p name=\"Caf", false) +
                                      eAcute16 + Utf16Le("\"/>", false),
       "Caf\xC3\xA9"},
      {"UTF-16BE with its mark", Utf16Be("<?xml version=\"1.0\"?><p name=\"x&amp;y\"/>"), "x&y"},
  };
  for (const Case& c : cases) {
    XmlDocument document;
    // A failed load ends the whole test here, as there would be no name to compare; the parser's
    // reason goes into the message.
    ASSERT_TRUE(document.LoadXml(c.bytes)) << c.what << ": " << document.parseError().reason;
    EXPECT_EQ(NameOf(document), c.name) << c.what;
  }
}

TEST(XmlReading, DocumentsThatAreNotWellFormedAreRefusedWithAReasonAndPosition) {
  struct Case {
    const char* what;
    std::string text;
    std::string reasonHolds;
    // Counted from 1 to the start of what is wrong. In "<a>Caf&eacute;</a>" the tag takes 1 to 3
    // and "Caf" 4 to 6, so the ampersand is at 7.
    long linePosition;
  };
  // The position points at the offending item itself: the second "name" in the duplicate row, the
  // start of the entity declaration in the document type row. The two rows whose declared encoding
  // cannot be used expect 1, the start of the document, and not the place of the declaration.
  const Case cases[] = {
      {"undefined entity", "<a>Caf&eacute;</a>", "undefined entity 'eacute'", 7},
      {"undefined entity in an attribute", "<a b=\"&co;\"/>", "undefined entity 'co'", 7},
      {"duplicate attribute", "<a name=\"x\" name=\"y\"/>", "Duplicate attribute 'name'", 13},
      {"entity declared in the document type",
       "<!DOCTYPE a [<!ENTITY co \"Ardeno\">]><a>&co;</a>", "declares entities", 14},
      {"a byte UTF-8 does not allow", "<a>Caf\xE9</a>", "not valid UTF-8", 7},
      {"an overlong UTF-8 form", "<a>\xC0\x80</a>", "not valid UTF-8", 4},
      {"a byte windows-1252 leaves undefined",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x81</a>", "windows-1252", 49},
      {"an encoding no one knows", "<?xml version=\"1.0\" encoding=\"x-martian\"?><a/>",
       "'x-martian'", 1},
      {"UTF-16 declared on single bytes", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>",
       "byte-order mark", 1},
  };
  for (const Case& c : cases) {
    XmlDocument document;
    EXPECT_FALSE(document.LoadXml(c.text)) << c.what;
    const XmlParseError& error = document.parseError();
    EXPECT_EQ(error.errorCode, kXmlMalformed) << c.what;
    // The reason need only contain the expected words, so the text around them may change; the
    // error code and the position must match exactly.
    EXPECT_NE(error.reason.find(c.reasonHolds), std::string::npos)
        << c.what << ": " << error.reason;
    EXPECT_EQ(error.linePosition, c.linePosition) << c.what;
    // A refused document leaves no root behind, so a caller cannot go on with the part read before
    // the error.
    EXPECT_FALSE(document.root()) << c.what;
  }
}

// XML 1.0 allows only tab, line feed, carriage return and the characters from
// U+0020 up, less the surrogates, U+FFFE and U+FFFF: written raw or as a
// reference, anywhere in the document, anything else is refused, not cut or
// stored.
TEST(XmlReading, CharactersXmlDoesNotAllowAreRefusedWrittenOrReferenced) {
  struct Case {
    const char* what;
    std::string text;
    std::string reasonHolds;
    long linePosition;
  };
  // The raw NUL row passes its length, 10, because a plain literal would end at the NUL and never
  // reach the parser whole. Of the two references beyond Unicode, 99999999999 does not fit in 32
  // bits and 0x110000 is one more than the last code point, U+10FFFF. The UTF-16 row expects 4,
  // which counts characters after the mark; counted in bytes the control character would be the
  // ninth.
  const Case cases[] = {
      {"NUL reference in text", "<a>a&#0;b</a>", "'&#0;'", 5},
      {"NUL reference in a table name", "<table name=\"nul&#0;x\"/>", "'&#0;'", 17},
      {"hexadecimal NUL reference", "<a>&#x0;</a>", "'&#x0;'", 4},
      {"control character reference", "<a>&#1;</a>", "'&#1;'", 4},
      {"surrogate reference", "<a>&#xD800;</a>", "'&#xD800;'", 4},
      {"reference beyond Unicode", "<a>&#99999999999;</a>", "'&#99999999999;'", 4},
      {"reference just beyond Unicode", "<a>&#x110000;</a>", "'&#x110000;'", 4},
      {"reference to U+FFFE", "<a b=\"&#xFFFE;\"/>", "'&#xFFFE;'", 7},
      {"raw NUL in text", std::string("<a>a\0b</a>", 10), "U+0000", 5},
      {"raw control byte in an attribute", "<a b=\"\x01\"/>", "U+0001", 7},
      {"raw control byte in CDATA", "<a><![CDATA[\x1F]]></a>", "U+001F", 13},
      {"raw control byte in a comment", "<a><!--\x07--></a>", "U+0007", 8},
      {"raw U+FFFE", "<a>\xEF\xBF\xBE</a>", "U+FFFE", 4},
      {"raw U+FFFF", "<a>\xEF\xBF\xBF</a>", "U+FFFF", 4},
      {"control byte in a windows-1252 document",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x02</a>", "U+0002", 49},
      {"control character in a UTF-16 document", Utf16Le("<a>\x03</a>", true), "U+0003", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XmlDocument document;
    EXPECT_FALSE(document.LoadXml(c.text));
    const XmlParseError& error = document.parseError();
    EXPECT_EQ(error.errorCode, kXmlMalformed);
    EXPECT_NE(error.reason.find(c.reasonHolds), std::string::npos) << error.reason;
    // Besides the words of its own row, each reason must say that the character is not allowed, so
    // another kind of error that happens to quote the reference does not pass.
    EXPECT_NE(error.reason.find("not allow"), std::string::npos) << error.reason;
    EXPECT_EQ(error.linePosition, c.linePosition);
    EXPECT_FALSE(document.root());
  }
}

// The references sit on the edges of the allowed ranges: U+D7FF and U+E000 on either side of the
// surrogates, U+FFFD just below the two excluded characters, U+10000 as the first beyond four
// hexadecimal digits, and 1114111, which is U+10FFFF in decimal.
TEST(XmlReading, EveryCharacterXmlAllowsIsReadWrittenOrReferenced) {
  XmlDocument document;
  ASSERT_TRUE(document.LoadXml(
      "<a b=\"&#9;&#xA;&#13;\">\t&#x20;&#xD7FF;&#xE000;&#xFFFD;&#x10000;&#1114111;"
      "\xEF\xBF\xBD\xF4\x8F\xBF\xBF</a>"))
      << document.parseError().reason;
  // Tab, line feed and carriage return must come back unchanged because they were written as
  // references; XML turns the same characters written raw in an attribute into blanks.
  EXPECT_EQ(std::string(document.root().attribute("b").value()), "\t\n\r");
  // U+FFFD and U+10FFFF end the expected text twice: once from the references and once from the
  // raw bytes that follow them.
  EXPECT_EQ(std::string(document.root().child_value()),
            "\t \xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"
            "\xEF\xBF\xBD\xF4\x8F\xBF\xBF");
}

TEST(XmlReading, ADocumentTypeWithoutEntitiesIsRead) {
  XmlDocument document;
  ASSERT_TRUE(document.LoadXml("<!DOCTYPE a [<!ELEMENT a (#PCDATA)>]><a>x &amp; y</a>"))
      << document.parseError().reason;
  EXPECT_EQ(NodeText(document.root()), "x & y");
  // Naming an external document type is no reason to refuse the document, and the test creates no
  // such file.
  ASSERT_TRUE(document.LoadXml("<!DOCTYPE a SYSTEM \"a.dtd\"><a/>"));
}

// Depth 2 gives "<e><e></e></e>". Each opening tag is three characters long, so tag n starts at
// position 3(n-1)+1, which the expected error position relies on.
std::string Nested(std::size_t depth) {
  std::string text;
  for (std::size_t k = 0; k < depth; ++k) text += "<e>";
  for (std::size_t k = 0; k < depth; ++k) text += "</e>";
  return text;
}

TEST(XmlReading, NestingIsBoundedSoThatNoDocumentExhaustsTheReader) {
  XmlDocument document;
  EXPECT_TRUE(document.LoadXml(Nested(kMaxElementDepth))) << document.parseError().reason;
  // Counting the elements shows that a document exactly at the limit is read to its innermost
  // level and not cut short.
  EXPECT_EQ(ElementsByName(document.document(), "e").size(), kMaxElementDepth);
  // One level too many checks the exact limit; 100000 levels check that the reader stops there
  // however much follows.
  for (std::size_t depth : {kMaxElementDepth + 1, std::size_t{100000}}) {
    EXPECT_FALSE(document.LoadXml(Nested(depth))) << depth;
    EXPECT_NE(document.parseError().reason.find("nested deeper than 1000"), std::string::npos);
    // With the limit of 1000 that the reason names, the opening tag of element 1001 starts at
    // 3001, and the reported position, 3002, is the name just after its "<". It is the same for
    // both depths because reading stops at the first element that is too deep.
    EXPECT_EQ(document.parseError().linePosition, static_cast<long>(3 * kMaxElementDepth + 2));
  }
}

}  // namespace
}  // namespace ardeno
