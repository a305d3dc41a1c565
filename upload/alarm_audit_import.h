// The alarm audit import: stores the answer records whose session key is "0"
// as rows of tbl_Result under one "Alarm Audit" session per upload.
#pragma once

#include <cstdint>

#include "platform/desktop_date_time.h"
#include "session/session_state.h"
#include "upload/answer_document.h"

namespace ardeno {

// Stores the audit entries through a private connection and clears their
// dirty flags. True when the document was empty, did not parse or was
// processed to the end; False after a run-time error, which it has reported.
bool TransformAlarmAuditXmlToDB(SessionState& state, const AnswerDocument& answers,
                                std::int64_t protocolId);

// Adds the "Alarm Audit" session beginning and ending at entryTime on the study
// database connection and returns its SessionID; 0 when the stored row cannot
// be found again or a failure occurred (reported here).
std::int64_t CreateSessionRecordForAlarmAudit(SessionState& state, std::int64_t protocolId,
                                              DesktopDateTime entryTime);

}  // namespace ardeno
