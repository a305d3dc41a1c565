// The session import: stores the handheld's sessions as rows of
// tbl_DeviceSession, each in one unit with its answers and their ledger
// entries, so that a session is stored whole or stays dirty whole.
#pragma once

#include <cstdint>
#include <vector>

#include "handheld/solvane_util.h"
#include "session/session_state.h"
#include "upload/upload_batch.h"

namespace ardeno {

// sessions[i] owns answersOfSession[i]. True when every session was
// processed; False after a run-time error, which it has reported and which
// ends the loop (the sessions not yet stored stay dirty).
bool TransformSessionXmlToDB(SessionState& state, UploadBatch& batch,
                             const std::vector<const ModifiedRecord*>& sessions,
                             const std::vector<std::vector<const ModifiedRecord*>>& answersOfSession,
                             std::int64_t protocolId);

}  // namespace ardeno
