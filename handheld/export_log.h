// The sync log line every export of a database ends with.
#pragma once

#include <string>

namespace ardeno {

// "Read N record(s) from database: NAME", singular for one record.
inline std::string ReadRecordsLine(int recordCount, const std::string& dbname) {
  return "Read " + std::to_string(recordCount) +
         (recordCount == 1 ? " record from database: " : " records from database: ") + dbname;
}

}  // namespace ardeno
