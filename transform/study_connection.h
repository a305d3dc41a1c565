// The study database connection of the run, as the transformation's queries use it.
#pragma once

#include "studydb/connection.h"
#include "session/session_state.h"

namespace ardeno::transform {

// The run's open connection; throws ardeno::Error when there is none.
studydb::Connection& StudyDatabase(SessionState& state);

}  // namespace ardeno::transform
