// Making a new, empty study database file.
#pragma once

#include <string_view>

#include "studydb/connection_string.h"

namespace ardeno::studydb {

// Creates the file as a database keyed with the password and holding the
// schema. An existing file is never touched: that, like any failure, throws
// ardeno::Error, and a failure leaves no file behind.
void CreateStudyFile(const ConnectionTarget& target, std::string_view schema);

}  // namespace ardeno::studydb
