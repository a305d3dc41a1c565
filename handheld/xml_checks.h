// The well-formedness rules the program enforces on top of pugixml, which lets
// some ill-formed documents through, and the bounds that keep any document
// from exhausting the reader.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <pugixml.hpp>

namespace ardeno {

// The deepest element nesting a document may have; deeper ones are refused
// before anything walks them.
inline constexpr std::size_t kMaxElementDepth = 1000;

// Where a document breaks a rule (a byte offset in its UTF-8 text) and why.
struct XmlFault {
  std::size_t offset = 0;
  std::string reason;
};

// The first character of the UTF-8 text that XML 1.0 does not allow anywhere
// in a document: the C0 controls but tab, line feed and carriage return,
// surrogates, U+FFFE and U+FFFF.
std::optional<XmlFault> FirstForbiddenCharacter(const std::string& text);

// Scans the text for what pugixml accepts although it is not well-formed XML: a
// bare "&", a reference to an entity other than the five predefined ones or
// to a character XML does not allow, a "<" inside an attribute value; and refuses a document type that declares
// entities, since no entity is ever expanded.
std::optional<XmlFault> FirstTextFault(const std::string& text);

// Walks the parsed tree without recursion: elements nested deeper than
// kMaxElementDepth and an attribute named twice on one element.
std::optional<XmlFault> FirstTreeFault(const pugi::xml_document& document,
                                       const std::string& text);

}  // namespace ardeno
