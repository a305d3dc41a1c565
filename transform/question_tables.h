// The rows of "Question-Tqvs" and "Response-Tqvs" for one questionnaire's items.
#pragma once

#include <string>

#include <pugixml.hpp>

namespace ardeno::transform {

// One question row per child node of recnode (the questionnaire's <items>) and
// the response rows of each item. On success the two outputs are replaced by the
// rows and the result is true; on a failure (box and HotSync log record) the
// outputs are left as they were and the result is false.
bool QuestionDbXml(pugi::xml_node recnode, const std::string& QuestionaireId,
                   std::string& QuestionXml, std::string& ResponseXml);

}  // namespace ardeno::transform
