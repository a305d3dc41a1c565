// The tables and columns added to the study database after its first schema.
// Each table is created by a statement taken out of the schema script of the
// database's kind; a column added to a table that an older database already
// holds is added to it where it is missing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "studydb/connection.h"
#include "studydb/engine.h"

namespace ardeno::studydb {

// The added tables, in the order they are made.
const std::vector<std::string>& AddedTables();

// The table's CREATE statement, which leaves an existing table be.
std::string_view AddedTableSql(const Engine& engine, const std::string& table);

// A column of a table, added after the table first went out.
struct AddedColumn {
  const char* table;
  const char* column;
  const char* type;  // a type both kinds read alike
};
const std::vector<AddedColumn>& AddedColumns();

// An index of an added table, made where it is missing; its statement leaves
// an existing one be and is read alike by both kinds.
struct AddedIndex {
  const char* name;
  const char* sql;
};
const std::vector<AddedIndex>& AddedIndexes();

// Makes every added table, column and index the database lacks, and the audit
// trail's triggers (EnsureAuditTrail), also when another
// program makes them at the same moment. Outside any transaction: a server
// abandons a transaction in which a probe for a missing column fails. Throws
// ardeno::Error.
void EnsureAddedTables(Connection& connection);

}  // namespace ardeno::studydb
