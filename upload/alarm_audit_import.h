// The alarm audit import: stores the answer records whose session key is "0"
// as rows of tbl_Result under one "Alarm Audit" session, all in one unit.
#pragma once

#include <cstdint>
#include <vector>

#include "handheld/solvane_util.h"
#include "platform/desktop_date_time.h"
#include "session/session_state.h"
#include "upload/upload_batch.h"

namespace ardeno {

// Stores the entries that are not in the ledger yet, under a new "Alarm
// Audit" session, whole or not at all. True when they are stored or there was
// nothing to store; False after a run-time error, which it has reported (the
// entries then stay dirty).
bool TransformAlarmAuditXmlToDB(SessionState& state, UploadBatch& batch,
                                const std::vector<const ModifiedRecord*>& entries,
                                std::int64_t protocolId);

// Adds to the batch's unit the "Alarm Audit" session beginning and ending at
// entryTime, under which the unit's entries go. False after a failure, which
// it has reported.
bool CreateSessionRecordForAlarmAudit(SessionState& state, UploadBatch& batch,
                                      std::int64_t protocolId, DesktopDateTime entryTime);

}  // namespace ardeno
