// The answer import: stores the answers of one session as rows of tbl_Result,
// each with its ledger entry, inside the session's unit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "handheld/solvane_util.h"
#include "session/session_state.h"
#include "upload/upload_batch.h"

namespace ardeno {

// Stores under the unit's session the answers that are not in the ledger yet. True when
// every answer is stored or already was; False after a run-time error, which
// it has reported: the caller then undoes the session's unit.
bool TransformResponseXmlToDB(SessionState& state, UploadBatch& batch,
                              const std::vector<const ModifiedRecord*>& answers);

// Answers whose session is no longer dirty: those the ledger has are only
// cleared; the others stay on the handheld.
void SettleAnswersWithoutSession(UploadBatch& batch,
                                 const std::vector<const ModifiedRecord*>& answers);

}  // namespace ardeno
