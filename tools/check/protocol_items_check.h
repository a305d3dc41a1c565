// The checks of a protocol document that need no database: every item of a
// type the transformation knows (exact spelling), every nextitem, firstItem
// and contingent target naming something that exists, response codes unique
// within their item and clear of the reserved codes, and every alert kind
// given the parameters it prompts with.
#pragma once

#include <pugixml.hpp>

#include "tools/check/check_list.h"

namespace ardeno::tools {

void CheckProtocolItems(CheckList& list, const pugi::xml_document& document);

}  // namespace ardeno::tools
