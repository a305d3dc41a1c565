// Making a new, empty study database file.
#pragma once

#include <string>

namespace ardeno::studydb {

// Creates the file as a database keyed with the password and holding the schema.
// An existing file is never touched: that, like any failure, throws ardeno::Error,
// and a failure leaves no file behind.
void CreateStudyDatabase(const std::string& path, const std::string& password);

}  // namespace ardeno::studydb
