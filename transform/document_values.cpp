// Reading the protocol document: attributes and child elements that must be there.
#include "transform/document_values.h"

#include "platform/error.h"

namespace ardeno::transform {

namespace {

// An empty handle has no element type, so it falls through to the plain word "node" instead of
// printing an empty name in brackets.
std::string Describe(pugi::xml_node node) {
  if (node.type() == pugi::node_element) return "element <" + std::string(node.name()) + ">";
  return "node";
}

}  // namespace

std::string RequiredAttribute(pugi::xml_node node, const char* name) {
  // Tested before the attribute lookup because pugixml answers a lookup on an empty handle with an
  // empty attribute, which would be reported as a missing attribute.
  if (!node) {
    throw Error(kErrMissingNode, "Object variable not set: no element to read the \"" +
                                     std::string(name) + "\" attribute from");
  }
  const pugi::xml_attribute attribute = node.attribute(name);
  // Only absence throws: an attribute written as name="" passes and gives the empty text.
  if (!attribute) {
    throw Error(kErrMissingNode, "Invalid use of Null: the " + Describe(node) +
                                     " has no \"" + name + "\" attribute");
  }
  return attribute.value();
}

pugi::xml_node RequiredChild(pugi::xml_node node, const char* name) {
  // An empty node and a missing child both end in the error below.
  const pugi::xml_node child = node ? node.child(name) : pugi::xml_node();
  if (!child) {
    throw Error(kErrMissingNode, "Object variable not set: the " + Describe(node) +
                                     " has no <" + name + "> child");
  }
  return child;
}

}  // namespace ardeno::transform
