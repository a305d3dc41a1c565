// The most a handheld record holds, and the rows of a protocol's tables that
// would not fit in one: found before anything is written, and told by the
// document, the item and the limit.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ardeno {

struct OversizedRow {
  std::string table;
  std::vector<std::string> fields;  // UTF-8, as the table document holds them
  std::size_t bytes = 0;            // the record it would make
};

// The row when its record would be bigger than a handheld record holds.
std::optional<OversizedRow> MeasureRow(const std::string& table,
                                       const std::vector<std::string>& fields);

// "PATH: item Q3 would make a record of N bytes in Question-Tqvs; a handheld
// record holds at most 65535 bytes".
std::string OversizedRowText(const std::string& documentPath, const OversizedRow& row);

}  // namespace ardeno
