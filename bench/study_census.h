// What a study database holds: its rows by table and the space it takes.
#pragma once

#include <string>

namespace ardeno::bench {

struct StudyCensus {
  long sessions = 0;  // tbl_DeviceSession
  long results = 0;   // tbl_Result: answers and alarm events
  long answers = 0;   // the rows of tbl_Result that `ardeno results` exports
  long ledger = 0;    // tbl_UploadLedger
  double megabytes = 0;  // the file, or the server database
};

// Counts the study database's rows; address is the file's path or the server's
// connection string.
StudyCensus TakeCensus(const std::string& address, const std::string& password, bool onServer);

}  // namespace ardeno::bench
