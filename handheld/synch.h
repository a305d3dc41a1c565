// The handheld import: carries a table exchange document out on the handheld.
// Keeps a utility object of its own for that.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "handheld/solvane_util.h"
#include "handheld/xml_document.h"

namespace ardeno {

class CSynch {
 public:
  // Carries out every table of the document; True when each table's action
  // succeeded (callers that only carry a document out may ignore it).
  bool insertxmlpalmrecs(const std::string& xmlfile);
  // As insertxmlpalmrecs, but the tables named keyTable come after all the
  // others, and only once every other table succeeded: a handheld that holds
  // the key table holds the whole document. Reports each table done as
  // `progress`. Stops at the first table that fails. The document is one this
  // program built from a document it read, so the size setting is not its bound.
  bool InsertTablesKeyLast(const std::string& xmlfile, const std::string& keyTable,
                           std::string_view progress);
  // Throws ardeno::Error when a record cannot be written; True otherwise.
  bool parserecnodelist(pugi::xml_node table, const std::string& name, std::int16_t fieldCount,
                        bool evenPadding);
  std::string HotsyncName();

 private:
  // The table's action; True when it succeeded.
  bool CarryOutTable(pugi::xml_node table);
  // The document's table elements, or nothing after reporting a parse error.
  std::optional<std::vector<pugi::xml_node>> LoadTables(XmlDocument& document,
                                                        const std::string& xmlfile,
                                                        DocumentSource source);

  CSolvaneUtil util_;
};

}  // namespace ardeno
