// The answer document of one upload, parsed once: every answer record in
// document order, and for each session key the records that carry it, so that
// each session finds its answers without scanning the whole document again.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "handheld/xml_document.h"
#include "platform/error.h"

namespace ardeno {

class AnswerDocument {
 public:
  explicit AnswerDocument(std::string text);
  AnswerDocument(const AnswerDocument&) = delete;
  AnswerDocument& operator=(const AnswerDocument&) = delete;

  const std::string& text() const { return text_; }
  // Error code 0 when the document parsed.
  const XmlParseError& parseError() const { return document_.parseError(); }

  // Every record (R element), in document order.
  const std::vector<pugi::xml_node>& records() const { return records_; }

  // The records whose F1 equals key exactly, in document order. A scan of the
  // records stops at the first one without F1, so records after it are not
  // listed here; keyFailure() tells what that record raises.
  const std::vector<pugi::xml_node>& RecordsOfSession(const std::string& key) const;
  const std::optional<Error>& keyFailure() const { return keyFailure_; }

 private:
  std::string text_;
  XmlDocument document_;
  std::vector<pugi::xml_node> records_;
  std::unordered_map<std::string, std::vector<pugi::xml_node>> bySession_;
  std::optional<Error> keyFailure_;
};

}  // namespace ardeno
