// The upload driver.
#include "upload/upload_driver.h"

#include <cstdint>
#include <limits>

#include "handheld/table_document.h"
#include "platform/environment.h"
#include "studydb/number_text.h"
#include "studydb/sql_routines.h"
#include "upload/alarm_audit_import.h"
#include "upload/answer_document.h"
#include "upload/exported_record.h"
#include "upload/session_import.h"

namespace ardeno {

namespace {

std::string ExportDirtyRecords(SessionState& state, const std::string& dbname) {
  return state.util().PalmDB2XML(dbname, kTypedLayout, 0, true, false);
}

}  // namespace

bool UploadHandheldData(SessionState& state) {
  const std::string protocol = state.util().PalmDB2XML("Protocol-Tqvs", kTypedLayout, 0, false, false);
  if (protocol.empty()) return true;

  const std::string protocolName = FieldFromTableXML(protocol, "R/F1");
  const std::string syncId = FieldFromTableXML(protocol, "R/F6");  // already without blanks around it
  const std::string found = studydb::GetSqlResult(
      *state.connection, "SELECT ProtocolId FROM tbl_Protocol WHERE SyncId = ?", {syncId});
  if (!studydb::ReadsAsNumber(found)) {
    if (syncId.empty()) return true;
    platform::dialogs().Show("Could not find Protocol Id for " + protocolName +
                                 " in the Ardeno Desktop and cannot process the data upload ",
                             platform::Buttons::Ok);
    return false;
  }
  const std::int64_t protocolId = WholeNumber(found, std::numeric_limits<std::int64_t>::min(),
                                              std::numeric_limits<std::int64_t>::max());
  if (protocolId <= 0) return false;

  const std::string sessions = ExportDirtyRecords(state, "Session-Tqvs");
  const AnswerDocument answers(ExportDirtyRecords(state, "Answer-Tqvs"));
  TransformAlarmAuditXmlToDB(state, answers, protocolId);
  TransformSessionXmlToDB(state, sessions, answers, protocolId);
  return true;
}

}  // namespace ardeno
