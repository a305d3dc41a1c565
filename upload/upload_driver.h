// The upload driver: finds the handheld's protocol in the study database and
// hands the diary data collected since the last HotSync to the imports.
#pragma once

#include "session/session_state.h"
#include "upload/upload_tally.h"

namespace ardeno {

// True when the handheld has no protocol record, when its empty sync id
// matches no protocol row, or when the imports have run; False when the sync
// id names no protocol row (the user has been told), when the row's id is not
// positive, or when the handheld's session or answer database cannot be read
// (nothing is then stored or cleared). tally tells what happened to the
// dirty records. Failures of its own reach the caller.
bool UploadHandheldData(SessionState& state, UploadTally& tally);

}  // namespace ardeno
