// Writing a kept unit again, row by row.
#include "studydb/unit_writer.h"

namespace ardeno::studydb {

void RowWriter::Rewrite(UploadUnit& unit) {
  if (unit.newSession) {
    unit.sessionId = AddSession(*unit.newSession);
    if (unit.sessionRecord) AddToLedger(*unit.sessionRecord, unit.sessionId);
  }
  for (std::size_t i = 0; i < unit.results.size(); ++i) {
    AddResult(unit.results[i], unit.sessionId);
    AddToLedger(unit.resultRecords[i], unit.sessionId);
  }
}

}  // namespace ardeno::studydb
