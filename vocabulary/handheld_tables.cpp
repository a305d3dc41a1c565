// Finding one of the nine protocol tables by its name.
#include "vocabulary/handheld_tables.h"

namespace ardeno {

const HandheldTable* FindProtocolTable(const std::string& name) {
  for (const HandheldTable& table : kHandheldTables) {
    if (name == table.name) return &table;
  }
  return nullptr;
}

}  // namespace ardeno
