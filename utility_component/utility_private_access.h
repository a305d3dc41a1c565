// The library's own variants of getsettings, PalmDB2XML and CreateDB work on
// what the utility class keeps private: its database query object and the
// text-layout codec. The class lets its one friend class hand these out.
#pragma once

#include <cstdint>
#include <string>

#include "handheld/solvane_util.h"

namespace ardeno::component {

class UtilityInternals {
 public:
  static platform::DatabaseQuery& Databases(CSolvaneUtil& util) { return util.Databases(); }
  static std::int16_t TerminatorSize(const std::string& text) {
    return CSolvaneUtil::TerminatorSize(text);
  }
  static std::string TextRecordToXml(const Bytes& bytes, std::int16_t count) {
    return CSolvaneUtil::TextRecordToXml(bytes, count);
  }
};

}  // namespace ardeno::component
