// The session import: stores the handheld's sessions as rows of
// tbl_DeviceSession, each followed at once by its answers, and clears the
// dirty flags of the sessions taken over.
#pragma once

#include <cstdint>
#include <string>

#include "session/session_state.h"
#include "upload/answer_document.h"

namespace ardeno {

// True when the document was empty or every record was processed; False after
// a parse error or a run-time error, which it has reported. A failure to open
// the set over tbl_DeviceSession reaches the caller.
bool TransformSessionXmlToDB(SessionState& state, const std::string& sessionDocument,
                             const AnswerDocument& answers, std::int64_t protocolId);

}  // namespace ardeno
