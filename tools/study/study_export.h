// The workbook of an existing study: its protocol's row, questionnaires,
// alarms and participants from the study database, and the items and alert
// parameters from the protocol document in Backup/. Rows come in a stable
// order (the document's, then the keys'), so the same study gives the same
// workbook.
#pragma once

#include "studydb/connection.h"
#include "tools/study/workbook.h"

namespace ardeno::tools {

// Reads the study of the current program folder (its Backup/ holds the
// document). Throws ardeno::Error naming everything the workbook cannot hold:
// a database with other than one protocol, a missing or unreadable document,
// a questionnaire in one and not the other, an item type or alert kind the
// protocol guide does not list.
Workbook ExportStudy(studydb::Connection& connection);

}  // namespace ardeno::tools
