// The handheld import: carries a table exchange document out on the handheld.
// Keeps a utility object of its own for that.
#pragma once

#include <cstdint>
#include <string>

#include <pugixml.hpp>

#include "handheld/solvane_util.h"

namespace ardeno {

class CSynch {
 public:
  void insertxmlpalmrecs(const std::string& xmlfile);
  // Throws ardeno::Error when a record cannot be written; True otherwise.
  bool parserecnodelist(pugi::xml_node table, const std::string& name, std::int16_t fieldCount,
                        bool evenPadding);
  std::string HotsyncName();

 private:
  CSolvaneUtil util_;
};

}  // namespace ardeno
