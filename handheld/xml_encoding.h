// Turning the bytes of a document into the UTF-8 text the reader parses, as its
// author wrote them: the byte-order mark, else the XML declaration's encoding,
// else UTF-8.
#pragma once

#include <optional>
#include <string>

#include "handheld/xml_checks.h"

namespace ardeno {

struct DecodedDocument {
  std::string text;            // UTF-8, without a byte-order mark
  std::optional<XmlFault> fault;  // set when the bytes cannot be read; offset into the bytes
};

DecodedDocument DecodeDocumentBytes(const std::string& bytes);

}  // namespace ardeno
