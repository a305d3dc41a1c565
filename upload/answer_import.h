// The answer import: stores the answers of one session as rows of tbl_Result
// and clears the dirty flags of their handheld records.
#pragma once

#include <cstdint>
#include <string>

#include "session/session_state.h"
#include "upload/answer_document.h"

namespace ardeno {

// Stores the answer records whose F1 equals sessionKey under sessionId, through
// a private connection of its own. True when the document was empty or every
// record was examined; False when a non-empty document did not parse (its
// answers were not stored, so the session must stay dirty) or after a run-time
// error, which it has reported.
bool TransformResponseXmlToDB(SessionState& state, const AnswerDocument& answers,
                              const std::string& sessionKey, std::int64_t sessionId);

}  // namespace ardeno
