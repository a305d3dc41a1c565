// Whether the last record of a database holds every field of its layout.
#include "handheld/record_wholeness.h"

#include <algorithm>
#include <vector>

#include "handheld/diary_databases.h"
#include "platform/error.h"
#include "vocabulary/handheld_tables.h"

namespace ardeno {

namespace {

// The field types of the database's records, empty when not known here.
std::vector<FieldType> LayoutOf(const std::string& dbname) {
  const DatabaseStructureInfo known = KnownDatabaseStructure(dbname);
  if (known.found) return known.fields;
  if (const HandheldTable* table = FindProtocolTable(dbname)) {
    return std::vector<FieldType>(static_cast<std::size_t>(table->fields), FieldType::Text);
  }
  return {};
}

// Moves `at` past the field; false when the record ends inside it.
bool PassField(FieldType type, const platform::Bytes& bytes, std::size_t& at) {
  switch (type) {
    case FieldType::Text: {
      const auto end = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), 0);
      if (end == bytes.end()) return false;
      at = static_cast<std::size_t>(end - bytes.begin()) + 1;
      return true;
    }
    case FieldType::Short: at += 2; break;
    case FieldType::Time: at += 4; break;
    case FieldType::RecordId: break;
  }
  return at <= bytes.size();
}

}  // namespace

std::optional<std::string> CutShortLastRecord(const std::string& dbname,
                                              const platform::Bytes& lastRecord,
                                              bool markedDeleted) {
  if (markedDeleted) return std::nullopt;
  const std::vector<FieldType> layout = LayoutOf(dbname);
  std::size_t at = 0;
  for (std::size_t field = 0; field < layout.size(); ++field) {
    if (!PassField(layout[field], lastRecord, at)) {
      return "its last record stops inside field " + std::to_string(field + 1) + " of " +
             std::to_string(layout.size()) + " (the file was cut short)";
    }
  }
  return std::nullopt;
}

void RequireWholeLastRecord(const std::string& dbname, const platform::Bytes& lastRecord,
                            bool markedDeleted) {
  if (const auto why = CutShortLastRecord(dbname, lastRecord, markedDeleted)) {
    throw Error(kErrHandheld, "Database " + dbname + " is damaged: " + *why);
  }
}

}  // namespace ardeno
