// Which session each answer record belongs to. The session key alone is not
// enough: the handheld's key counter wraps and restarts, so several dirty
// sessions may share a key. An answer belongs to the session with its key
// that began last at or before the answer's time (the earliest one when all
// began later). Records with key "0" are alarm audit entries.
#pragma once

#include <vector>

#include "handheld/solvane_util.h"

namespace ardeno {

struct AnswerAssignment {
  // The answers of sessions[i], in the order of the answer records.
  std::vector<std::vector<const ModifiedRecord*>> ofSession;
  std::vector<const ModifiedRecord*> auditEntries;
  // Answers whose key no dirty session carries.
  std::vector<const ModifiedRecord*> withoutSession;
};

AnswerAssignment AssignAnswers(const std::vector<const ModifiedRecord*>& sessions,
                               const std::vector<const ModifiedRecord*>& answers);

}  // namespace ardeno
