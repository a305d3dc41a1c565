// The XML document object over pugixml: loading with the parse-error details
// that the program reports, element search, child-path selection and node text.
//
// Text nodes made only of white space are dropped while parsing, so the child
// nodes of a table and of a row are its elements alone, whatever indentation a
// document carries between them. Text with other characters keeps its blanks.
#include "handheld/xml_document.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>

#include "handheld/xml_checks.h"
#include "handheld/xml_encoding.h"
#include "platform/bounded_read.h"
#include "platform/error.h"
#include "platform/settings.h"

namespace ardeno {

namespace {

// CDATA kept, the predefined entities and character references expanded, CR LF
// read as LF. Parsed as a fragment so that the top level can be checked here:
// pugixml itself lets stray text and a second root element through.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_fragment;

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

long CharactersIn(const std::string& text, std::size_t from, std::size_t to) {
  return static_cast<long>(std::count_if(text.begin() + static_cast<std::ptrdiff_t>(from),
                                         text.begin() + static_cast<std::ptrdiff_t>(to),
                                         [](char c) { return !IsUtf8Continuation(c); }));
}

// The bytes of an error excerpt on either side of the fault: a fault in a
// line of megabytes is shown, not the line.
constexpr std::size_t kExcerptReach = 60;

// The part of the line [lineStart, lineEnd) within reach of offset, cut at
// character boundaries, with "..." where it was cut.
std::string Excerpt(const std::string& text, std::size_t lineStart, std::size_t lineEnd,
                    std::size_t offset) {
  std::size_t from = offset - std::min(offset - lineStart, kExcerptReach);
  std::size_t to = std::min(lineEnd, offset + kExcerptReach);
  while (from > lineStart && IsUtf8Continuation(text[from])) --from;
  while (to < lineEnd && IsUtf8Continuation(text[to])) ++to;
  return (from > lineStart ? "..." : "") + text.substr(from, to - from) +
         (to < lineEnd ? "..." : "");
}

XmlParseError Failure(std::int32_t code, std::string reason, std::ptrdiff_t at,
                      const std::string& text) {
  XmlParseError error;
  error.errorCode = code;
  error.reason = std::move(reason);
  const std::size_t offset = std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(at, 0)),
                                      text.size());
  const std::size_t lineStart = [&] {
    const auto newline = offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
    return newline == std::string::npos ? std::size_t{0} : newline + 1;
  }();
  std::size_t lineEnd = text.find('\n', offset);
  if (lineEnd == std::string::npos) lineEnd = text.size();
  if (lineEnd > lineStart && text[lineEnd - 1] == '\r') --lineEnd;
  error.filePosition = CharactersIn(text, 0, offset) + 1;
  error.line = static_cast<long>(std::count(text.begin(),
                                            text.begin() + static_cast<std::ptrdiff_t>(offset),
                                            '\n')) + 1;
  error.linePosition = CharactersIn(text, lineStart, offset) + 1;
  error.sourceText = Excerpt(text, lineStart, lineEnd, std::min(offset, lineEnd));
  return error;
}

// A well-formed document has exactly one element at its top level and no text there.
XmlParseError CheckTopLevel(const pugi::xml_document& document, const std::string& text) {
  int elements = 0;
  for (pugi::xml_node node : document.children()) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
      const std::size_t start = text.find_first_not_of(" \t\r\n",
                                                       static_cast<std::size_t>(node.offset_debug()));
      return Failure(kXmlMalformed, "Invalid at the top level of the document",
                     static_cast<std::ptrdiff_t>(start), text);
    }
    if (node.type() == pugi::node_element && ++elements > 1) {
      return Failure(kXmlMalformed, "Only one top level element is allowed",
                     node.offset_debug() - 1, text);
    }
  }
  if (elements == 0) {
    return Failure(kXmlNoRootElement, "No document element found",
                   static_cast<std::ptrdiff_t>(text.size()), text);
  }
  return XmlParseError{};
}

// Parses UTF-8 text into document; the error's code is 0 when it is well formed.
XmlParseError Parse(pugi::xml_document& document, const std::string& text) {
  // Checked first: pugixml would stop reading at a NUL and say something else.
  if (const std::optional<XmlFault> forbidden = FirstForbiddenCharacter(text)) {
    document.reset();
    return Failure(kXmlMalformed, forbidden->reason,
                   static_cast<std::ptrdiff_t>(forbidden->offset), text);
  }
  const pugi::xml_parse_result result =
      document.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
  XmlParseError error = result ? CheckTopLevel(document, text)
                               : Failure(kXmlMalformed, result.description(), result.offset, text);
  if (error.errorCode == 0) {
    std::optional<XmlFault> fault = FirstTextFault(text);
    if (!fault) fault = FirstTreeFault(document, text);
    if (fault) {
      error = Failure(kXmlMalformed, fault->reason, static_cast<std::ptrdiff_t>(fault->offset),
                      text);
    }
  }
  if (error.errorCode != 0) document.reset();
  return error;
}

void CollectElements(pugi::xml_node scope, const char* name, std::vector<pugi::xml_node>& found) {
  for (pugi::xml_node child : scope.children()) {
    if (child.type() != pugi::node_element) continue;
    if (std::string_view(child.name()) == name) found.push_back(child);
    CollectElements(child, name, found);
  }
}

void AppendText(pugi::xml_node node, std::string& text) {
  if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
    text += node.value();
    return;
  }
  for (pugi::xml_node child : node.children()) AppendText(child, text);
}

constexpr const char* kLimitSetting = "the setting max_document_bytes";

std::size_t DocumentLimit() {
  static const std::size_t limit = platform::LoadSettings().maxDocumentBytes;
  return limit;
}

}  // namespace

// Documents are refused by size before they are parsed: the tree takes
// several times the document's bytes.
bool XmlDocument::RefuseOversized(std::uintmax_t size) {
  const std::size_t limit = DocumentLimit();
  if (size <= limit) return false;
  document_.reset();
  text_.clear();
  error_ = XmlParseError{};
  error_.errorCode = kXmlMalformed;
  error_.reason = "The document is " + std::to_string(size) + " bytes, more than the " +
                  std::to_string(limit) + " that " + kLimitSetting + " allows";
  return true;
}

bool XmlDocument::LoadXml(const std::string& text, DocumentSource source) {
  if (source == DocumentSource::Outside && RefuseOversized(text.size())) return false;
  DecodedDocument decoded = DecodeDocumentBytes(text);
  if (decoded.fault) {
    document_.reset();
    text_.clear();
    error_ = Failure(kXmlMalformed, decoded.fault->reason,
                     static_cast<std::ptrdiff_t>(decoded.fault->offset), text);
    return false;
  }
  text_ = std::move(decoded.text);
  error_ = Parse(document_, text_);
  return error_.errorCode == 0;
}

bool XmlDocument::LoadFile(const std::string& path) {
  text_.clear();
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored)) {
    document_.reset();
    error_ = Failure(kXmlMalformed, "The system cannot locate the object specified: " + path, 0,
                     text_);
    return false;
  }
  std::error_code sizeError;
  const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
  if (RefuseOversized(sizeError ? 0 : size)) return false;
  std::string content;
  try {
    // A file that grew since, a FIFO or a device stops at the bound or is refused.
    content = platform::ReadBoundedFile(path, DocumentLimit(), kLimitSetting);
  } catch (const Error& failure) {
    document_.reset();
    error_ = Failure(kXmlMalformed, failure.description(), 0, text_);
    return false;
  }
  return LoadXml(content);
}

std::string ParseErrorMessage(const XmlParseError& error) {
  return std::to_string(error.errorCode) + " at " + std::to_string(error.filePosition) +
         " line: " + std::to_string(error.line) + std::to_string(error.linePosition) +
         "REASON " + error.reason + error.sourceText;
}

std::vector<pugi::xml_node> ElementsByName(pugi::xml_node scope, const char* name) {
  std::vector<pugi::xml_node> found;
  CollectElements(scope, name, found);
  return found;
}

std::string NodeText(pugi::xml_node node) {
  std::string text;
  AppendText(node, text);
  return text;
}

std::string FieldText(pugi::xml_node node) {
  static constexpr const char* kWhiteSpace = " \t\r\n";
  const std::string text = NodeText(node);
  const auto first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

pugi::xml_node SelectFirst(pugi::xml_node scope, const std::string& childPath) {
  try {
    return scope.select_node(childPath.c_str()).node();
  } catch (const pugi::xpath_exception& failure) {
    throw Error(kErrRunTime, failure.what());
  }
}

}  // namespace ardeno
