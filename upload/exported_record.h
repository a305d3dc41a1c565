// Reading the records of an exported handheld table: the R elements of a table
// exchange document, their fields as trimmed texts and the numbers they carry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "handheld/xml_document.h"
#include "platform/number_parsing.h"

namespace ardeno {

// Every R element of the parsed document, in document order.
std::vector<pugi::xml_node> RecordsOf(const XmlDocument& document);

// The text of field F<number> without leading and trailing white space. Throws
// ardeno::Error when the record has no such field.
std::string FieldOf(pugi::xml_node record, int number);

// F6, the handheld record's unique id, as a 32-bit integer.
std::int32_t RecordIdOf(pugi::xml_node record);

}  // namespace ardeno
