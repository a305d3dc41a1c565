// Making a new, empty study database of the kind its address names.
#include "studydb/database_file.h"

#include "studydb/added_tables_schema.h"
#include "studydb/connection.h"
#include "studydb/engines.h"

namespace ardeno::studydb {

void CreateStudyDatabase(const std::string& path, const std::string& password) {
  const ConnectionTarget target{path, password};
  EngineFor(path).Create(target);
  // The audit trail records from the first change on, also one made by hand.
  Connection connection;
  connection.Open(target);
  EnsureAddedTables(connection);
}

}  // namespace ardeno::studydb
