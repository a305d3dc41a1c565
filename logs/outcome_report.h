// The conduit's own report of what its HotSync came to, for the HotSync
// manager's verdict. Handheld data (a user name, a questionnaire's name) can
// reach the sync log; the report is a file of its own that the manager names
// in ARDENO_OUTCOME_FILE, inside a folder only its user can write to, and it
// holds only the entries given here, one line each.
#pragma once

#include <string>

namespace ardeno {

inline constexpr const char* kOutcomeFileVariable = "ARDENO_OUTCOME_FILE";

// Writes the entry into the sync log, as WriteSyncLogEntry(text, false) does,
// and as one line into the outcome file when one is named. A report that
// cannot be written is said on standard error; the manager then finds the
// entry missing, which never turns a failure into a success.
void WriteOutcomeEntry(const std::string& text);

}  // namespace ardeno
