// Reading back the CSV the programs write (RFC 4180, CRLF line ends): the
// rows as texts, and the rows under the header by column name.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace ardeno::testing {

// The rows of the text; a quoted field may hold anything.
std::vector<std::vector<std::string>> CsvRows(const std::string& csv);

// The rows under the header, each as column name -> value.
std::vector<std::map<std::string, std::string>> CsvRecords(const std::string& csv);

}  // namespace ardeno::testing
