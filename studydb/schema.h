// The schema of an empty study database, from studydb/schema.sql.
#pragma once

#include <string_view>

namespace ardeno::studydb {

// Every CREATE statement of the study database, as one SQL script.
std::string_view SchemaSql();

// The upload ledger's CREATE statement, taken from that script. It leaves an
// existing ledger be, so it also brings a database made before the ledger
// existed up to date.
std::string_view LedgerSql();

}  // namespace ardeno::studydb
