// Reading records straight from the handheld for the decisions the protocol
// update makes: text that must be seen whole rather than through a document
// form, and a count that must tell an unreadable database from an empty one.
#include "handheld/record_wholeness.h"
#include "handheld/solvane_util.h"
#include "platform/error.h"

namespace ardeno {

void CSolvaneUtil::RequireWholeLastRecord(platform::RecordAdapter& adapter,
                                          const std::string& dbname) {
  const std::optional<platform::HandheldRecord> last = adapter.ReadLast();
  if (!last) return;
  ardeno::RequireWholeLastRecord(dbname, last->bytes,
                                 (last->attributes & platform::kRecordDeleted) != 0);
}

std::vector<std::string> CSolvaneUtil::FirstRecordFields(const std::string& dbname) {
  const DatabaseStructureInfo structure = DatabaseStructure(dbname);
  std::unique_ptr<platform::RecordAdapter> adapter;
  try {
    adapter = Databases().Open(dbname, platform::kOpenReadWriteSecret);
    adapter->RestartIteration();
  } catch (const Error& failure) {
    if (failure.number() == kErrDatabaseNotFound) return {};
    throw;
  }
  RequireWholeLastRecord(*adapter, dbname);
  const platform::HandheldRecord record = adapter->ReadNext();
  if (adapter->AtEnd()) return {};
  return TypedRecordFields(record.bytes, structure, structure.fieldCount, record.uniqueId);
}

std::optional<std::size_t> CSolvaneUtil::ModifiedRecordCount(const std::string& dbname) {
  try {
    Databases().Information(dbname);
    const auto adapter = Databases().Open(dbname, platform::kOpenReadWriteSecret);
    RequireWholeLastRecord(*adapter, dbname);
    return adapter->ReadModified().size();
  } catch (const Error& failure) {
    if (failure.number() == kErrDatabaseNotFound) return 0;
    return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace ardeno
