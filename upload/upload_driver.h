// The upload driver: finds the handheld's protocol in the study database and
// hands the diary data collected since the last HotSync to the imports.
#pragma once

#include "session/session_state.h"

namespace ardeno {

// True when the handheld has no protocol record, when its empty sync id
// matches no protocol row, or when the imports have run; False when the sync
// id names no protocol row (the user has been told) or the row's id is not
// positive. Failures of its own reach the caller.
bool UploadHandheldData(SessionState& state);

}  // namespace ardeno
