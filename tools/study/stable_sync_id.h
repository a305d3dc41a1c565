// Sync ids made from names, for the ones a workbook leaves empty: the same
// names give the same id at every build, so a second build changes nothing.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace ardeno::tools {

// An id in the form of the study's sync ids, 8-4-4-4-12 upper-case hex digits.
std::string StableSyncId(std::initializer_list<std::string_view> names);

}  // namespace ardeno::tools
