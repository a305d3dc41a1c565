// The handheld record codec: record images, the typed and text layouts, the
// escape and nice tables and CDATA wrapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handheld/solvane_util.h"
#include "handheld/xml_document.h"
#include "platform/environment.h"
#include "tests/support/percent_decoding.h"
#include "tests/support/recording_dialogs.h"

namespace ardeno {

// Checks the handheld record codec in both directions on fixed bytes and strings: from fields to a
// record image, and from record bytes to an XML row in a plain or an escaped form. Expected
// results are mostly written out character for character, so a change in blanks, padding or
// escapes shows as a failure. The forwarding class passes its arguments on unchanged and stands
// outside the unnamed namespace, so that other files can name it. The tests share one constant
// record structure and can run in any order.
class CSolvaneUtilTestAccess {
 public:
  static std::string XmlSafeNiceString(const std::string& text) {
    return CSolvaneUtil::XmlSafeNiceString(text);
  }
  static std::int16_t TerminatorSize(const std::string& text) {
    return CSolvaneUtil::TerminatorSize(text);
  }
  static std::string FieldsToRecordXml(std::int16_t count, const std::vector<std::string>& fields,
                                       bool escaped) {
    return CSolvaneUtil::FieldsToRecordXml(count, fields, escaped);
  }
  static std::string TypedRecordToXml(const Bytes& bytes, const DatabaseStructureInfo& structure,
                                      std::int16_t count, bool escaped, std::uint32_t id) {
    return CSolvaneUtil::TypedRecordToXml(bytes, structure, count, escaped, id);
  }
  static std::string TextRecordToXml(const Bytes& bytes, std::int16_t count) {
    return CSolvaneUtil::TextRecordToXml(bytes, count);
  }
};

namespace {

using Access = CSolvaneUtilTestAccess;

using testing::PercentDecoded;

// A two-byte short, a four-byte time and three zero-terminated texts are read from the record in
// this order. The sixth field takes no bytes: its value is the id passed with the call.
const DatabaseStructureInfo kSessionStructure{
    true, 6,
    {FieldType::Short, FieldType::Time, FieldType::Text, FieldType::Text, FieldType::Text,
     FieldType::RecordId}};

// --- Record image -------------------------------------------------------------

struct ImageCase {
  const char* name;
  std::vector<std::string> fields;
  // Makes each field start at an even offset. "AB" and its terminator take three bytes, so a
  // fourth zero follows, while "C" and its terminator already take two.
  bool evenPadding;
  // In these cases the length is the encoded characters plus two bytes for each field plus one.
  // Both three-field cases give 3 + 6 + 1 = 10, so padding moves bytes within the image without
  // making it longer.
  Bytes expected;
};

TEST(RecordImage, EncodesFieldsTerminatorsPaddingAndTail) {
  // A valid character without a Windows-1252 code gives one question mark, but malformed UTF-8
  // gives one for each byte: the three-byte Chinese letter becomes a single mark and the
  // three-byte surrogate becomes three. The overlong zero must not decode to a real zero, which
  // would end its field early.
  const ImageCase cases[] = {
      {"three fields unpadded", {"AB", "", "C"}, false, {65, 66, 0, 0, 67, 0, 0, 0, 0, 0}},
      {"three fields padded", {"AB", "", "C"}, true, {65, 66, 0, 0, 0, 0, 67, 0, 0, 0}},
      {"trailing blanks dropped, leading kept", {"A  ", " B"}, false, {65, 0, 32, 66, 0, 0, 0, 0}},
      {"blank-only field is empty", {"   "}, false, {0, 0, 0}},
      {"Windows-1252 codes, missing character as ?", {"\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD"}, false,
       {0xE9, 0x80, '?', 0, 0, 0}},
      {"overlong UTF-8 is no zero byte", {std::string("A\xC0\x80" "B"), "C"}, false,
       {65, '?', '?', 66, 0, 67, 0, 0, 0, 0}},
      {"surrogate and cut-short UTF-8", {"\xED\xA0\x80x\xE2\x82"}, false,
       {'?', '?', '?', 'x', '?', '?', 0, 0, 0}},
      {"no fields", {}, false, {0}},
  };
  for (const ImageCase& c : cases) {
    EXPECT_EQ(CSolvaneUtil::EncodeRecordImage(c.fields, c.evenPadding), c.expected) << c.name;
  }
}

// --- Typed layout -------------------------------------------------------------

TEST(TypedRecordToXml, SessionRecordInPlainForm) {
  const Bytes bytes = {0x00, 0x05,              // short 5
                       0xFF, 0xFF, 0xFF, 0xFF,  // time -1
                       'a', '<', 'b', 0,        // text
                       0,                       // empty text
                       'T', 'o', 'm', '\'', 's', 0};
  // A number that is not negative has a blank where the sign would stand. The time is unsigned, so
  // four FF bytes read as 4294967295, and 77 comes from the last argument. An empty text with more
  // data behind it still gets its CDATA marks.
  EXPECT_EQ(Access::TypedRecordToXml(bytes, kSessionStructure, 6, false, 77),
            "<R><F1> 5</F1><F2> 4294967295</F2><F3><![CDATA[a<b]]></F3><F4><![CDATA[]]></F4>"
            "<F5><![CDATA[Tom`s]]></F5><F6> 77</F6></R>");
}

TEST(TypedRecordToXml, NumberForms) {
  struct Case {
    Bytes bytes;
    FieldType type;
    const char* expected;
  };
  // Numbers are stored with the high byte first. A short is signed, so FF FB is 65531 - 65536 =
  // -5, while the same top bit in a time counts as value: 80 00 00 00 is 2147483648.
  const Case cases[] = {
      {{0xFF, 0xFB, 0}, FieldType::Short, "-5"},
      {{0x7F, 0xFF, 0}, FieldType::Short, " 32767"},
      {{0x80, 0x00, 0}, FieldType::Short, "-32768"},
      {{0x00, 0x00, 0}, FieldType::Short, " 0"},
      {{0x80, 0x00, 0x00, 0x00}, FieldType::Time, " 2147483648"},
      {{0x0C, 0x3B, 0x7A, 0x00}, FieldType::Time, " 205224448"},
  };
  for (const Case& c : cases) {
    const DatabaseStructureInfo structure{true, 1, {c.type}};
    EXPECT_EQ(Access::TypedRecordToXml(c.bytes, structure, 1, false, 0),
              std::string("<R><F1>") + c.expected + "</F1></R>")
        << c.expected;
  }
}

TEST(TypedRecordToXml, FieldsBeyondTheLastByteStayEmptyWithoutCdataMarks) {
  const DatabaseStructureInfo structure{true, 2, {FieldType::Text, FieldType::Text}};
  // "A" and its terminator use indexes 0 and 1, so the second text would start at the final zero.
  // It gives a bare element, unlike an empty text in the middle of a record.
  EXPECT_EQ(Access::TypedRecordToXml({65, 0, 0}, structure, 2, false, 0),
            "<R><F1><![CDATA[A]]></F1><F2></F2></R>");
}

TEST(TypedRecordToXml, UnreadableFieldStaysEmptyAndReadingGoesOn) {
  // The time field needs four bytes but only two remain; the record id is still filled in.
  const DatabaseStructureInfo structure{
      true, 3, {FieldType::Short, FieldType::Time, FieldType::RecordId}};
  EXPECT_EQ(Access::TypedRecordToXml({0, 5, 0, 1}, structure, 3, false, 9),
            "<R><F1> 5</F1><F2></F2><F3> 9</F3></R>");
}

TEST(TypedRecordToXml, UnknownTypesAndMissingStructureGiveEmptyFields) {
  // An unknown type uses up no bytes: the short behind it still reads 00 03 from the start of the
  // record.
  const DatabaseStructureInfo unknown{true, 2, {FieldType{7}, FieldType::Short}};
  EXPECT_EQ(Access::TypedRecordToXml({0, 3, 0}, unknown, 2, false, 0),
            "<R><F1></F1><F2> 3</F2></R>");
  EXPECT_EQ(Access::TypedRecordToXml({1, 2, 3}, DatabaseStructureInfo{}, 0, false, 0), "<R></R>");
}

// The escaped form escapes the CDATA marks as well: decoded, they are plain text.
TEST(TypedRecordToXml, EscapedFormDecodesToWellFormedRows) {
  const Bytes bytes = {0x00, 0x05, 0x00, 0x00, 0x00, 0x10, 'i', 't', '\'', 's', ' ', '&',
                       ' ', 'm', 'e', 0,    'x',  0,    'y',  0};
  const std::string escaped = Access::TypedRecordToXml(bytes, kSessionStructure, 6, true, 3);
  // The row's tags are percent-escaped once, as %3C, while a "<" in the data first becomes the
  // reference &#60; and is then escaped. One percent decoding therefore restores the tags but
  // leaves the CDATA marks as text.
  EXPECT_EQ(escaped.find_first_of("<>\"'&"), std::string::npos) << escaped;
  XmlDocument document;
  ASSERT_TRUE(document.LoadXml(PercentDecoded(escaped))) << PercentDecoded(escaped);
  // FieldText trims the blank in front of the numbers. The apostrophe comes back as two because
  // the escape table doubles it.
  const std::vector<std::string> expected = {"5",
                                             "16",
                                             "<![CDATA[it''s & me]]>",
                                             "<![CDATA[x]]>",
                                             "<![CDATA[y]]>",
                                             "3"};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(FieldText(document.root().child(("F" + std::to_string(k + 1)).c_str())),
              expected[k]);
  }
}

// --- Text layout ----------------------------------------------------------------

TEST(TextRecordToXml, SplitsEvenPaddedFields) {
  struct Case {
    Bytes bytes;
    std::int16_t count;
    std::vector<std::string> fields;
  };
  // Text and terminator together fill an even number of bytes. "AB" takes two zeros and "ABC" one,
  // so the next field starts at index 4 in both cases, and an empty field takes two bytes. Asking
  // for more fields than the record holds gives empty elements.
  const Case cases[] = {
      {{65, 66, 0, 0, 67, 0}, 2, {"AB", "C"}},
      {{65, 66, 0, 0, 67, 0}, 3, {"AB", "C", ""}},
      {{65, 66, 67, 0, 68, 0}, 2, {"ABC", "D"}},
      // An apostrophe grows to twenty characters but is one byte of the field.
      {{'\'', 'x', 0, 0, 'D', 0}, 2, {"%26apos%3B%26apos%3Bx", "D"}},
      {{0, 0, 'E', 0}, 2, {"", "E"}},
      {{'a', 9, 0xE9, 0, 'z', 0}, 2, {"a  ", "z"}},
      {{65, 66, 0, 0, 67, 0}, 0, {}},
  };
  for (const Case& c : cases) {
    std::string expected = "%3CR%3E";
    for (std::size_t k = 1; k <= c.fields.size(); ++k) {
      const std::string n = std::to_string(k);
      expected += "%3CF" + n + "%3E" + c.fields[k - 1] + "%3C%2FF" + n + "%3E";
    }
    expected += "%3C%2FR%3E";
    EXPECT_EQ(Access::TextRecordToXml(c.bytes, c.count), expected) << expected;
  }
}

// An odd length takes one zero and an even length two, empty text included. The accented letter is
// one byte on the handheld but two in UTF-8; counting the latter would skip one byte too many and
// cut into the next field.
TEST(TerminatorSize, CountsCharactersNotUtf8Bytes) {
  EXPECT_EQ(Access::TerminatorSize(""), 2);
  EXPECT_EQ(Access::TerminatorSize("A"), 1);
  EXPECT_EQ(Access::TerminatorSize("AB"), 2);
  EXPECT_EQ(Access::TerminatorSize("\xC3\xA9"), 1);
}

// --- Escaping -------------------------------------------------------------------

TEST(XmlSafeString, EscapeTable) {
  // Markup characters become an entity or character reference whose own signs are then
  // percent-escaped: "<" turns into &#60; and then %26%2360%3B. A tab or a character outside ASCII
  // becomes one blank, however many UTF-8 bytes it has.
  const std::pair<const char*, const char*> cases[] = {
      {"Tom's & Jerry's", "Tom%26apos%3B%26apos%3Bs %26amp%3B Jerry%26apos%3B%26apos%3Bs"},
      {"a\tb", "a b"},
      {"caf\xC3\xA9", "caf "},
      {"\xE2\x82\xAC", " "},
      {"\"<>;", "%26quot%3B%26%2360%3B%26%2362%3B%3B"},
      {",%~/.=?!", "%2C%25%7E%2F%2E%3D%3F%21"},
      {"[\\]^_`{|}@:", "%5B%5C%5D%5E%5F%60%7B%7C%7D%40%3A"},
      {"Az 09", "Az 09"},
      {"", ""},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(CSolvaneUtil::XmlSafeString(input), expected) << input;
  }
}

TEST(XmlSafeNiceString, NiceTable) {
  // Here "<", quotes and "%" stay as they are. An apostrophe turns into a backquote, and "&",
  // control characters and accented letters each become one blank, so "\r\n" leaves two.
  const std::pair<const char*, const char*> cases[] = {
      {"Tom's & Jerry", "Tom`s   Jerry"},
      {"a<b", "a<b"},
      {"\"x\" > y; 50%", "\"x\" > y; 50%"},
      {"a\tb\r\nc", "a b  c"},
      {"na\xC3\xAFve", "na ve"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(Access::XmlSafeNiceString(input), expected) << input;
  }
}

TEST(Escaping, TextsLongerThan32767CharactersShowTheirBoxAndGiveNothing) {
  testing::RecordingDialogs boxes;
  // Holds the address of the dialogs above, so it must be declared after them and end before them.
  const platform::ScopedEnvironment scope{{&boxes, nullptr, nullptr, nullptr}};
  // 32767 is the largest signed 16-bit number, and a text of just this length still passes.
  const std::string longest(32767, 'x');
  EXPECT_EQ(CSolvaneUtil::XmlSafeString(longest), longest);
  EXPECT_EQ(Access::XmlSafeNiceString(longest), longest);
  // Characters, not UTF-8 bytes, count: 20000 two-byte letters fit.
  std::string accented;
  for (int i = 0; i < 20000; ++i) accented += "\xC3\xA9";
  EXPECT_EQ(CSolvaneUtil::XmlSafeString(accented), std::string(20000, ' '));
  EXPECT_TRUE(boxes.Texts().empty());

  const std::string tooLong(32768, 'y');
  EXPECT_EQ(CSolvaneUtil::XmlSafeString(tooLong), "");
  EXPECT_EQ(Access::XmlSafeNiceString(tooLong), "");
  ASSERT_EQ(boxes.Texts().size(), 2u);
  EXPECT_EQ(boxes.Texts()[0], "Error in XmlSafeString : Input " + tooLong);
  EXPECT_EQ(boxes.Texts()[1], "Error in XmlSafeNiceString : Input " + tooLong);
}

TEST(XmlCDATA, WrapsTextAndKeepsEmbeddedSectionEndsReadable) {
  EXPECT_EQ(CSolvaneUtil::XmlCDATA("a<b & c"), "<![CDATA[a<b & c]]>");
  EXPECT_EQ(CSolvaneUtil::XmlCDATA(""), "<![CDATA[]]>");
  // The section is closed between "]]" and ">" and a new one opened, so that no section holds its
  // own end mark.
  EXPECT_EQ(CSolvaneUtil::XmlCDATA("x]]>y"), "<![CDATA[x]]]]><![CDATA[>y]]>");

  for (const std::string text : {"x]]>y", "]]>", "a]]>]]>b]]", "]]]>>", "<![CDATA[in]]>"}) {
    XmlDocument document;
    ASSERT_TRUE(document.LoadXml("<F1>" + CSolvaneUtil::XmlCDATA(text) + "</F1>")) << text;
    EXPECT_EQ(FieldText(document.root()), text);
  }
}

// --- Rows -----------------------------------------------------------------------

TEST(FieldsToRecordXml, PlainAndEscapedRows) {
  const std::vector<std::string> fields = {"a&b", "it's"};
  // Plain rows use the nice table and add no CDATA marks here; escaped rows use the escape table
  // for the field text.
  EXPECT_EQ(Access::FieldsToRecordXml(2, fields, false), "<R><F1>a b</F1><F2>it`s</F2></R>");
  EXPECT_EQ(Access::FieldsToRecordXml(2, fields, true),
            "%3CR%3E%3CF1%3Ea%26amp%3Bb%3C%2FF1%3E%3CF2%3Eit%26apos%3B%26apos%3Bs%3C%2FF2%3E"
            "%3C%2FR%3E");
  EXPECT_EQ(Access::FieldsToRecordXml(0, {}, false), "<R></R>");
  EXPECT_EQ(Access::FieldsToRecordXml(0, {}, true), "%3CR%3E%3C%2FR%3E");
}

}  // namespace
}  // namespace ardeno
