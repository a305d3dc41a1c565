// The handheld import: carries a table exchange document out on the handheld.
// Keeps a utility object of its own for that.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "handheld/record_limit.h"
#include "handheld/solvane_util.h"
#include "handheld/xml_document.h"

namespace ardeno {

// The tables of a document, built for the handheld and not yet written.
struct BuiltTables {
  std::vector<platform::FilledRecordDatabase> databases;
  std::optional<OversizedRow> oversized;  // the first row no handheld record holds
};

class CSynch {
 public:
  // Carries out every table of the document; True when each table's action
  // succeeded (callers that only carry a document out may ignore it).
  bool insertxmlpalmrecs(const std::string& xmlfile);
  // Every table of a document this program built from a document it read
  // (so the size setting is not its bound), each one to create, with every
  // record encoded and measured; nothing on the handheld changes. Reports
  // each table built as `progress`. Nothing after reporting a document that
  // does not parse; throws ardeno::Error for a table or row the import could
  // not write.
  std::optional<BuiltTables> BuildTables(const std::string& xmlfile, std::string_view progress);
  // Writes built tables in place of the handheld's, all switched in together,
  // so that the handheld holds the old tables whole or the new ones whole;
  // true when done.
  bool InsertTablesTogether(const std::vector<platform::FilledRecordDatabase>& databases);
  // Throws ardeno::Error when a record cannot be written; True otherwise.
  bool parserecnodelist(pugi::xml_node table, const std::string& name, std::int16_t fieldCount,
                        bool evenPadding);
  std::string HotsyncName();

 private:
  // The first fieldCount field texts of a row; throws as the import's record
  // writing fails for a count out of range or a missing field.
  static std::vector<std::string> RowFields(pugi::xml_node record, std::int16_t fieldCount);
  // The table's action; True when it succeeded.
  bool CarryOutTable(pugi::xml_node table);
  // The document's table elements, or nothing after reporting a parse error.
  std::optional<std::vector<pugi::xml_node>> LoadTables(XmlDocument& document,
                                                        const std::string& xmlfile,
                                                        DocumentSource source);

  CSolvaneUtil util_;
};

}  // namespace ardeno
