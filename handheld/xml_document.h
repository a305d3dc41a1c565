// The XML document object every document of the program is read with: a
// pugixml document plus the parse-error details that messages and logs report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace ardeno {

// Parse error code of a document without a root element (what the empty text gives).
inline constexpr std::int32_t kXmlNoRootElement = static_cast<std::int32_t>(0xC00CE558u);
// Parse error code of every other malformed document.
inline constexpr std::int32_t kXmlMalformed = static_cast<std::int32_t>(0xC00CE501u);

struct XmlParseError {
  std::int32_t errorCode = 0;  // 0 when the document parsed
  long filePosition = 0;       // character position of the failure, from 1
  long line = 0;               // from 1
  long linePosition = 0;       // from 1
  std::string reason;
  std::string sourceText;      // the faulty line, cut to a short window around the fault
};

class XmlDocument {
 public:
  // Both return true when the document parsed; parseError() tells why not. A
  // document over the max_document_bytes setting is refused unread. The
  // bytes are read in the encoding their byte-order mark or XML declaration
  // names (UTF-8 without either); node texts come out as UTF-8.
  bool LoadXml(const std::string& text);
  bool LoadFile(const std::string& path);

  const XmlParseError& parseError() const { return error_; }
  pugi::xml_node root() const { return document_.document_element(); }
  const pugi::xml_document& document() const { return document_; }

 private:
  // True, with the error set, for a document over the max_document_bytes setting.
  bool RefuseOversized(std::uintmax_t size);

  pugi::xml_document document_;
  XmlParseError error_;
  std::string text_;
};

// The parse error box text: code, " at ", position, " line: ", line and column
// run together, "REASON ", reason, source text.
std::string ParseErrorMessage(const XmlParseError& error);

// Every element named `name` below `scope`, in document order.
std::vector<pugi::xml_node> ElementsByName(pugi::xml_node scope, const char* name);

// The concatenated character data of the node and its descendants, CDATA
// content included without its marks.
std::string NodeText(pugi::xml_node node);

// NodeText with leading and trailing white space removed: a field's value.
std::string FieldText(pugi::xml_node node);

// The first node a relative child path such as "R/F1" selects; empty when none.
pugi::xml_node SelectFirst(pugi::xml_node scope, const std::string& childPath);

}  // namespace ardeno
