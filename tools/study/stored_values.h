// Values of the study database as the workbook writes them, alike on both kinds.
#pragma once

#include <string>

#include "studydb/value.h"

namespace ardeno::tools {

// The value's text; "" for Null.
std::string StoredText(const studydb::Value& value);

// A Yes/No column: a Boolean, a number other than 0, or the text "true" or "1".
bool StoredYes(const studydb::Value& value);

}  // namespace ardeno::tools
