// Reading the modified records of a diary database for the upload, and
// purging the records marked deleted.
#include "handheld/export_log.h"
#include "handheld/solvane_util.h"
#include "platform/error.h"

namespace ardeno {

ModifiedRecords CSolvaneUtil::ReadModifiedRecords(const std::string& dbname) {
  platform::DatabaseInfo info;
  try {
    info = Databases().Information(dbname);
  } catch (const Error& failure) {
    if (failure.number() == kErrDatabaseNotFound) return {};
    throw;
  }
  ModifiedRecords read;
  if (info.recordCount <= 0) return read;
  read.holdsRecords = true;
  const auto adapter = Databases().Open(dbname, platform::kOpenReadWriteSecret);
  RequireWholeLastRecord(*adapter, dbname);
  for (platform::HandheldRecord& record : adapter->ReadModified()) {
    ModifiedRecord modified;
    modified.uniqueId = record.uniqueId;
    modified.deleted = (record.attributes & platform::kRecordDeleted) != 0;
    modified.fields = DecodeDiaryRecord(record.bytes);
    modified.bytes = std::move(record.bytes);
    read.records.push_back(std::move(modified));
  }
  WriteSyncLog(ReadRecordsLine(info.recordCount, dbname), false);
  return read;
}

void CSolvaneUtil::PurgeDeletedRecords(const std::string& dbname) {
  Databases().Open(dbname, platform::kOpenReadWriteSecret)->RemoveRecordSet(1, 255);
}

}  // namespace ardeno
