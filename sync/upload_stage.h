// The upload stage of the sync driver: records the sync, uploads the diary
// data and decides whether the protocol update stage runs.
#pragma once

#include "session/session_state.h"
#include "sync/sync_history_row.h"
#include "upload/upload_tally.h"

namespace ardeno {

// Returns the update decision: True after the upload ran, or when the user
// agrees to update the protocol although the upload could not run. tally
// tells what the upload did with the handheld's records; a failed upload is noted.
bool RunUploadStage(SessionState& state, UploadTally& tally, SyncNotes& notes);

}  // namespace ardeno
