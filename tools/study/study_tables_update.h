// Bringing the study tables to a workbook's study, inside the caller's
// transaction: rows added, changed rows updated, rows the workbook no longer
// has removed unless data is stored for them.
#pragma once

#include <string>
#include <vector>

#include "studydb/connection.h"
#include "tools/study/study_definition.h"

namespace ardeno::tools {

struct TablesUpdate {
  std::vector<std::string> changes;   // "add participant P104", one a row touched
  std::vector<std::string> refusals;  // what may not be removed, and why; nothing to commit then
};

// `dateModified` is the document's, YYYY-MM-DDTHH:MM:SS, kept in tbl_Protocol too.
TablesUpdate UpdateStudyTables(studydb::Connection& connection, const StudyDefinition& study,
                               const std::string& dateModified);

}  // namespace ardeno::tools
