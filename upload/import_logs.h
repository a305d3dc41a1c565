// What an import writes when its document holds nothing or does not parse.
#pragma once

#include <string>

#include "handheld/xml_document.h"

namespace ardeno {

// Writes to the sync log (Palm set) emptyText for a document without a root
// element (the empty text); for any other parse error "There was an error
// parsing incoming XML:" + place, and an application log holding the parser's
// reason and the whole document. Returns whether the document was merely empty.
bool ReportUnreadDocument(const XmlParseError& error, const std::string& document,
                          const std::string& emptyText, int place);

}  // namespace ardeno
