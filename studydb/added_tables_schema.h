// The tables added to the study database after its first schema, each created
// by a statement taken out of the schema script of the database's kind.
#pragma once

#include <string_view>

#include "studydb/engine.h"

namespace ardeno::studydb {

// The upload ledger's CREATE statement. It leaves an existing ledger be, so it
// also brings a database made before the ledger existed up to date.
std::string_view LedgerSql(const Engine& engine);

// The HotSync history's CREATE statement, which likewise leaves an existing
// history be and adds one to an older database.
std::string_view SyncHistorySql(const Engine& engine);

}  // namespace ardeno::studydb
