// The kinds of study database the program knows, in the order they are asked.
#include "studydb/engines.h"

#include <algorithm>
#include <iterator>

#include "studydb/postgresql/postgresql_engine.h"
#include "studydb/sqlcipher/sqlcipher_engine.h"

namespace ardeno::studydb {

const Engine& EngineFor(const std::string& dataSource) {
  // The file comes last: it takes any address, since whatever no other kind
  // claims is the path of a file.
  static const Engine* const engines[] = {
      &PostgreSqlEngine(),
      &SqlCipherEngine(),
  };
  return **std::find_if(std::begin(engines), std::end(engines), [&](const Engine* engine) {
    return engine->Recognises(dataSource);
  });
}

}  // namespace ardeno::studydb
