// The local sync driver: one HotSync of one participant, from identifying the
// participant to closing the study database.
#pragma once

#include "session/session_state.h"

namespace ardeno {

// Handles its own failures; on its error path it ends the process itself.
void LocalDBSync(SessionState& state);

}  // namespace ardeno
