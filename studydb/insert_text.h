// The SQL texts that add a row and read it back, shared by both kinds of study
// database. Names are quoted; `foldCase` lower-cases them first, for a server
// that keeps unquoted names in lower case.
#pragma once

#include <string>
#include <vector>

namespace ardeno::studydb {

// A name quoted for SQL, inner double quotes doubled.
std::string QuotedName(const std::string& name, bool foldCase = false);

// "INSERT INTO table (columns…) VALUES (?, …)", or DEFAULT VALUES without columns.
std::string InsertText(const std::string& table, const std::vector<std::string>& columns,
                       bool foldCase = false);

// "col, col, …" of the quoted names.
std::string NameList(const std::vector<std::string>& names, bool foldCase = false);

}  // namespace ardeno::studydb
