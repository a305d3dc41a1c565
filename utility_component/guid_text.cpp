// GUID comparison and registry text.
#include "utility_component/guid_text.h"

#include <cstdio>

namespace ardeno::component {

// Compares GUIDs field by field, all eight trailing bytes included, and writes them as upper-case
// text in braces.
bool SameGuid(const SolvaneGuid& a, const SolvaneGuid& b) {
  for (int k = 0; k < 8; ++k) {
    if (a.data4[k] != b.data4[k]) return false;
  }
  return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3;
}

std::string GuidText(const SolvaneGuid& guid) {
  // Holds 32 digits, four hyphens and two braces, 38 characters in all, plus the terminator.
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.data1,
                guid.data2, guid.data3, guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3],
                guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
  return text;
}

}  // namespace ardeno::component
