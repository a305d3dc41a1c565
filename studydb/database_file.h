// Making a new, empty study database: a SQLCipher file, or the tables in a
// PostgreSQL server's database.
#pragma once

#include <string>

namespace ardeno::studydb {

// Creates the file as a database keyed with the password and holding the schema.
// An existing file is never touched: that, like any failure, throws ardeno::Error,
// and a failure leaves no file behind. When path is a server address (a
// postgresql:// URL or libpq connection string) the server's database gets the
// tables instead, unless it has them already; the password is used only when
// the server asks for one that the address does not give.
void CreateStudyDatabase(const std::string& path, const std::string& password);

}  // namespace ardeno::studydb
