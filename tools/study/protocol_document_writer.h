// The protocol document of a study in its one canonical form: the same study
// and modification date always give the same bytes.
#pragma once

#include <string>

#include "tools/study/study_definition.h"

namespace ardeno::tools {

std::string ProtocolDocumentText(const StudyDefinition& study, const std::string& dateModified);

// The datemodified of a document's protocol; empty when the text has none.
std::string DocumentDateModified(const std::string& documentText);

}  // namespace ardeno::tools
