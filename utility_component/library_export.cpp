// The library's PalmDB2XML: every record of a database in the text layout, as
// one table of the escaped form, after the records marked deleted are purged.
// Only a database that cannot be found is reported in the sync log.
#include "handheld/database_query_access.h"
#include "handheld/export_log.h"
#include "handheld/table_document.h"
#include "utility_component/library_utility.h"
#include "utility_component/utility_private_access.h"

namespace ardeno::component {

namespace {

constexpr int kPurgeDeletedRecords = 1;
constexpr int kAllCategories = 255;

}  // namespace

std::string LibraryUtility::PalmDB2XML(const std::string& dbname, std::int16_t nofields) {
  try {
    Databases().Information(dbname);
  } catch (...) {
    util_.WriteSyncLog(CurrentFailure().description, true);
    return "";
  }
  // Once the database is known, a failure ends the export without a log line.
  try {
    const auto adapter = Databases().Open(dbname, platform::kOpenReadWriteSecret);
    adapter->RemoveRecordSet(kPurgeDeletedRecords, kAllCategories);
    const int recordCount = Databases().Information(dbname).recordCount;
    if (recordCount <= 0) return "";

    adapter->RestartIteration();
    std::string table = "%3Ctable name %3D%22" + dbname + "%22%3E";
    for (platform::HandheldRecord record = adapter->ReadNext(); !adapter->AtEnd();
         record = adapter->ReadNext()) {
      table += UtilityInternals::TextRecordToXml(record.bytes, nofields);
    }
    util_.WriteSyncLog(ReadRecordsLine(recordCount, dbname), false);
    return table + kEscapedTableEnd;
  } catch (...) {
    return "";
  }
}

}  // namespace ardeno::component
