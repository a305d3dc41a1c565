// The "Response-Tqvs" rows of one item: the answers the handheld offers, their
// labels, next items, numeric bounds and the don't-know answer.
#pragma once

#include <string>

#include <pugixml.hpp>

namespace ardeno::transform {

// Where the don't-know answer of an item is looked for.
enum class DontKnowSource { Standard, DateTime, Analog };

// The response rows of one item, by its type; the empty text when the type offers
// none or on a failure (box and HotSync log record).
std::string AnswerDbXml(pugi::xml_node item, const std::string& type,
                        const std::string& wrappedItemId, const std::string& qid);

// The don't-know row over the children of node, or the empty text when no child
// is marked, node is missing, or on a failure (box and HotSync log record).
std::string DontKnowXml(pugi::xml_node node, const std::string& wrappedItemId,
                        const std::string& qid, DontKnowSource source);

}  // namespace ardeno::transform
