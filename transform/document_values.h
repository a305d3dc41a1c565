// Reading the protocol document: attributes and child elements that must be
// there, and the failures raised when they are not.
#pragma once

#include <string>

#include <pugixml.hpp>

namespace ardeno::transform {

// The attribute's text. Throws ardeno::Error when the node is missing, is not
// an element or has no attribute of that name.
std::string RequiredAttribute(pugi::xml_node node, const char* name);

// The first child element of that name. Throws ardeno::Error when there is none.
pugi::xml_node RequiredChild(pugi::xml_node node, const char* name);

}  // namespace ardeno::transform
