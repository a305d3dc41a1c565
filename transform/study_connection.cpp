// The study database connection of the run.
#include "transform/study_connection.h"

#include "platform/error.h"

namespace ardeno::transform {

studydb::Connection& StudyDatabase(SessionState& state) {
  if (!state.connection || !state.connection->IsOpen()) {
    throw Error(kErrMissingNode, "The study database connection is not open");
  }
  return *state.connection;
}

}  // namespace ardeno::transform
