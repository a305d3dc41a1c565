// The upload stage of the sync driver: records the sync, uploads the diary
// data and decides whether the protocol update stage runs.
#pragma once

#include "session/session_state.h"

namespace ardeno {

// Returns the update decision: True after a successful upload, or when the
// user agrees to update the protocol although the upload could not run.
bool RunUploadStage(SessionState& state);

}  // namespace ardeno
