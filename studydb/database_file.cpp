// Making a new, empty study database of the kind its address names.
#include "studydb/database_file.h"

#include "studydb/engines.h"

namespace ardeno::studydb {

void CreateStudyDatabase(const std::string& path, const std::string& password) {
  EngineFor(path).Create(ConnectionTarget{path, password});
}

}  // namespace ardeno::studydb
