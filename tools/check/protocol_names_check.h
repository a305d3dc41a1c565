// The names and the date that a protocol document and the study database both
// hold. The database compares names without case, so a name spelt in another
// case still finds its row and the HotSync goes on: these are warnings, each
// saying what the conduit then does.
#pragma once

#include <cstdint>
#include <string>

#include "handheld/xml_document.h"
#include "studydb/connection.h"
#include "tools/check/check_list.h"

namespace ardeno::tools {

// The document's <protocol> name and datemodified against the row of
// tbl_Protocol with this id.
void CheckProtocolRow(CheckList& list, studydb::Connection& connection,
                      pugi::xml_node documentRoot, std::int64_t protocolId);

// A questionnaire the database found under `databaseName` for the document's
// `documentName`: a warning when the two differ in case.
void CheckQuestionnaireNameCase(CheckList& list, const std::string& documentName,
                                const std::string& databaseName, std::int64_t questionnaireId);

}  // namespace ardeno::tools
