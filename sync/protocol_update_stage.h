// The protocol update stage of the sync driver: compares the handheld's
// protocol with the protocol file and loads the file onto the handheld when
// they differ.
#pragma once

#include "session/session_state.h"
#include "sync/sync_history_row.h"

namespace ardeno {

// Runs once the upload stage has decided that the protocol may be updated;
// notes a protocol loaded and what kept one from loading.
void RunProtocolUpdateStage(SessionState& state, SyncNotes& notes);

}  // namespace ardeno
