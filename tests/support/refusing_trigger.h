// A study database made to refuse rows, on either kind: a trigger that fails
// the statement, as a constraint of the study team's or a full disk would.
#pragma once

#include <string>

#include "tests/support/study_fixture.h"

namespace ardeno::testing {

// Refuses each row of `table` that `event` ("INSERT" or "UPDATE") writes and
// for which `condition` (an expression on NEW) holds, with `message` as the
// database's words. One such refusal at a time per database.
void RefuseRows(StudyFixture& study, const std::string& event, const std::string& table,
                const std::string& condition, const std::string& message);
// Takes the refusal on `table` away again.
void StopRefusingRows(StudyFixture& study, const std::string& table);

}  // namespace ardeno::testing
