// Well-formedness checks the document reader adds to pugixml's parser.
#include "handheld/xml_checks.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <string_view>

namespace ardeno {

namespace {

// Finds the first place where a document breaks a rule, in three passes that share no state and
// report a byte offset or nothing. FirstForbiddenCharacter needs only the UTF-8 text and can run
// before parsing. FirstTextFault scans the markup itself and relies on a text the parser has
// already accepted, since it stops quietly at an unclosed construct. FirstTreeFault walks the
// parsed nodes and needs the very text they were parsed from, because it turns node offsets into
// positions there.
constexpr std::array<std::string_view, 5> kPredefinedEntities = {"lt", "gt", "amp", "apos",
                                                                 "quot"};

// Bytes of 0x80 and above count as name characters, so a non-ASCII entity name is read whole and
// reported as undefined, not as a bare "&". The cast matters because isalnum must not get a
// negative value.
bool IsNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '.' ||
         c == ':' || (static_cast<unsigned char>(c) & 0x80) != 0;
}

// The characters XML 1.0 allows in a document, by code point.
bool IsXmlCharacter(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The code point a character reference's digits name; any number beyond
// Unicode gives one past its end.
char32_t ReferencedCodePoint(std::string_view digits, unsigned base) {
  constexpr char32_t kBeyond = 0x110000;
  char32_t value = 0;
  for (const char digit : digits) {
    const unsigned c = static_cast<unsigned char>(digit);
    // Setting bit 0x20 folds A-F to lower case: "F" becomes "f" and gives 15. The caller passes
    // only digits valid for the base.
    const unsigned figure = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    value = value * base + figure;
    // Stopping here keeps the 32-bit value from wrapping: 4294967361 would otherwise come out as
    // 65, the letter A.
    if (value >= kBeyond) return kBeyond;
  }
  return value;
}

// The length of the UTF-8 sequence that starts with `lead` (1 for a byte that
// cannot start one: the text was checked to be UTF-8 before).
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

char32_t CodePointAt(const std::string& text, std::size_t at, std::size_t length) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  // A sequence cut off by the end of the text yields its lead byte alone, so nothing is read past
  // the end.
  if (length == 1 || at + length > text.size()) return byte(0);
  // The mask keeps the payload bits of the lead byte, and each further byte adds six. For E2 82 AC
  // the value goes 0x2, 0x82, 0x20AC.
  char32_t value = byte(0) & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k) value = (value << 6) | (byte(k) & 0x3Fu);
  return value;
}

std::string CodePointName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

// The fault of the reference that starts with the "&" at `at`, if it is one: it
// must be "#" digits, "#x" hexadecimal digits or a predefined entity, then ";".
std::optional<XmlFault> ReferenceFault(const std::string& text, std::size_t at) {
  const XmlFault bare{at, "The character '&' must begin an entity or character reference."};
  std::size_t end = at + 1;
  if (end < text.size() && text[end] == '#') {
    // Only a lower-case "x" marks hexadecimal. "&#X41;" is taken as decimal, finds no digits and
    // is reported as bare.
    const bool hex = end + 1 < text.size() && text[end + 1] == 'x';
    end += hex ? 2 : 1;
    const std::size_t digits = end;
    while (end < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[end]))
                                     : std::isdigit(static_cast<unsigned char>(text[end])))) {
      ++end;
    }
    if (end == digits || end >= text.size() || text[end] != ';') return bare;
    // Digits alone are not enough: "&#0;" is well shaped but names a forbidden character.
    if (!IsXmlCharacter(ReferencedCodePoint(std::string_view(text).substr(digits, end - digits),
                                            hex ? 16 : 10))) {
      return XmlFault{at, "The character reference '" + text.substr(at, end + 1 - at) +
                              "' names a character that XML does not allow."};
    }
    return std::nullopt;
  }
  const std::size_t name = end;
  while (end < text.size() && IsNameCharacter(text[end])) ++end;
  // Catches "& " with no name and "&amp" without its semicolon.
  if (end == name || end >= text.size() || text[end] != ';') return bare;
  const std::string_view entity(text.data() + name, end - name);
  for (std::string_view known : kPredefinedEntities) {
    if (entity == known) return std::nullopt;
  }
  return XmlFault{at, "Reference to undefined entity '" + std::string(entity) + "'."};
}

// Offset just past the document type declaration that starts at `at`, or the
// fault of one that declares entities.
std::size_t SkipDocumentType(const std::string& text, std::size_t at,
                             std::optional<XmlFault>& fault) {
  std::size_t end = text.find_first_of("[>", at);
  if (end != std::string::npos && text[end] == '[') {
    const std::size_t subsetEnd = text.find(']', end);
    const std::size_t entity = text.find("<!ENTITY", end);
    // When the subset has no "]", subsetEnd is npos, the largest value, so a declaration that was
    // found still counts.
    if (entity != std::string::npos && entity < subsetEnd) {
      fault = XmlFault{entity,
                       "The document type declares entities; they are not read, so write the "
                       "characters themselves instead."};
      return std::string::npos;
    }
    end = subsetEnd == std::string::npos ? subsetEnd : text.find('>', subsetEnd);
  }
  return end;
}

// Checks the quoted attribute values of the tag that starts at `at`; returns
// the offset of the tag's ">".
std::size_t CheckTag(const std::string& text, std::size_t at, std::optional<XmlFault>& fault) {
  for (++at; at < text.size() && text[at] != '>'; ++at) {
    if (text[at] != '"' && text[at] != '\'') continue;
    const char quote = text[at];
    // Consumes the whole quoted value, so a ">" inside it does not end the tag, as in <a b="x>y">.
    for (++at; at < text.size() && text[at] != quote; ++at) {
      if (text[at] == '<') {
        fault = XmlFault{at, "The character '<' cannot be used in an attribute value."};
        return std::string::npos;
      }
      if (text[at] == '&' && (fault = ReferenceFault(text, at))) return std::string::npos;
    }
  }
  return at;
}

// The first element at `node` or after it in document order, going up when a
// subtree ends; `depth` follows the moves.
pugi::xml_node NextElement(pugi::xml_node node, std::size_t& depth) {
  if (node.first_child()) {
    ++depth;
    return node.first_child();
  }
  // Climbs to the nearest ancestor that has a next sibling. After the last node this passes the
  // document node and ends at a null node; `depth` wraps below zero there, but the caller's loop
  // is over by then.
  while (node && !node.next_sibling()) {
    node = node.parent();
    --depth;
  }
  return node ? node.next_sibling() : node;
}

std::optional<XmlFault> DuplicateAttribute(pugi::xml_node element, const std::string& text) {
  for (pugi::xml_attribute attribute : element.attributes()) {
    for (pugi::xml_attribute later = attribute.next_attribute(); later;
         later = later.next_attribute()) {
      if (std::string_view(attribute.name()) != later.name()) continue;
      // The fault rests on the parsed names; only its place comes from a text search. In <a id="1"
      // id="2"> the element's offset is 1, the first "id" is found at 3 and the second at 10,
      // which is reported.
      const auto start = static_cast<std::size_t>(element.offset_debug());
      const std::size_t first = text.find(attribute.name(), start + 1);
      const std::size_t second =
          first == std::string::npos ? first : text.find(later.name(), first + 1);
      return XmlFault{second == std::string::npos ? start : second,
                      "Duplicate attribute '" + std::string(later.name()) + "'."};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<XmlFault> FirstForbiddenCharacter(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
    const char32_t c = CodePointAt(text, at, length);
    if (!IsXmlCharacter(c)) {
      return XmlFault{at, "The character " + CodePointName(c) +
                              " is not allowed in an XML document."};
    }
    // Moves by whole sequences, so continuation bytes are not judged as characters.
    at += length;
  }
  return std::nullopt;
}

std::optional<XmlFault> FirstTextFault(const std::string& text) {
  std::optional<XmlFault> fault;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '&') {
      if ((fault = ReferenceFault(text, at))) return fault;
      ++at;
    } else if (text[at] != '<') {
      ++at;
    } else if (text.compare(at, 4, "<!--") == 0) {
      // The search starts after the opening mark, so "<!-->" cannot close itself. It lands on the
      // first character of the closing mark, which the loop then steps over as ordinary text.
      at = text.find("-->", at + 4);
    } else if (text.compare(at, 9, "<![CDATA[") == 0) {
      at = text.find("]]>", at + 9);
    } else if (text.compare(at, 9, "<!DOCTYPE") == 0) {
      at = SkipDocumentType(text, at, fault);
    } else if (text.compare(at, 2, "<?") == 0 || text.compare(at, 2, "<!") == 0) {
      // The longer marks are tested first because a comment or CDATA section may contain a ">",
      // which would end this search too soon.
      at = text.find('>', at + 2);
    } else {
      // End tags come here too; without quotes they simply run to their ">".
      at = CheckTag(text, at, fault);
    }
    // Must come before the npos test: the helpers return npos along with a fault, and breaking out
    // first would lose it.
    if (fault) return fault;
    if (at == std::string::npos) break;
  }
  return std::nullopt;
}

std::optional<XmlFault> FirstTreeFault(const pugi::xml_document& document,
                                       const std::string& text) {
  std::size_t depth = 0;
  for (pugi::xml_node node = document.first_child(); node; node = NextElement(node, depth)) {
    if (node.type() != pugi::node_element) continue;
    // The root element has depth 0, so depths 0 to 999 pass, which is 1000 levels. The limit
    // matters to CollectElements and AppendText, which recurse once per level.
    if (depth >= kMaxElementDepth) {
      return XmlFault{static_cast<std::size_t>(node.offset_debug()),
                      "Elements are nested deeper than " + std::to_string(kMaxElementDepth) +
                          " levels."};
    }
    if (auto fault = DuplicateAttribute(node, text)) return fault;
  }
  return std::nullopt;
}

}  // namespace ardeno
