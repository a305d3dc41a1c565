// The alarm audit import and the audit session it hangs its entries on.
#include "upload/alarm_audit_import.h"

#include <ctime>

#include "studydb/recordset.h"
#include "studydb/utc_time.h"
#include "logs/error_handler.h"
#include "logs/logs.h"
#include "upload/exported_record.h"
#include "upload/import_logs.h"
#include "upload/study_rows.h"
#include "upload/uploaded_records.h"

namespace ardeno {

namespace {

constexpr const char* kImportRoutine = "TransformAlarmAuditXmlToDB";
constexpr const char* kSessionRoutine = "CreateSessionRecordForAlarmAudit";
constexpr const char* kAuditQuestionnaire = "Alarm Audit";

// Year, month, day, hour, minute and second as plain numbers, run together.
std::string AuditUniqueName(DesktopDateTime when) {
  const CalendarTime t = ToCalendar(when);
  return std::to_string(t.year) + std::to_string(t.month) + std::to_string(t.day) +
         std::to_string(t.hour) + std::to_string(t.minute) + std::to_string(t.second);
}

}  // namespace

std::int64_t CreateSessionRecordForAlarmAudit(SessionState& state, std::int64_t protocolId,
                                              DesktopDateTime entryTime) {
  studydb::Recordset sessions;
  OpenEmptySessionSet(sessions, *state.connection);
  studydb::Recordset confirmation;
  try {
    DeviceSessionRow row;
    row.protocolId = protocolId;
    row.uniqueName = AuditUniqueName(entryTime);
    row.beginTime = studydb::DateTime{entryTime};
    row.endTime = row.beginTime;
    row.participantCode = state.participantCode;
    row.sourceQuestionnaire = kAuditQuestionnaire;
    row.sourceAccount = state.accountName;
    row.lastServerUpdateTime = studydb::LocalNowPlusBias(0);  // local time, to the second
    const std::int64_t stored = AddDeviceSession(sessions, row);

    confirmation.Open(*state.connection,
                      "SELECT SessionID FROM tbl_DeviceSession WHERE LastServerUpdateTime = ? "
                      "AND UniqueName = ? AND SourceQuestionnaire = ?",
                      {row.lastServerUpdateTime, row.uniqueName, kAuditQuestionnaire});
    const std::int64_t sessionId = confirmation.RecordCount() > 0 ? stored : 0;
    confirmation.Close();
    sessions.Close();
    return sessionId;
  } catch (const std::exception& failure) {
    const std::string description = DescriptionOf(failure);
    ReportRunTimeError(std::string(kSessionRoutine) + ":  " + description, description,
                       kSessionRoutine);
    return 0;
  }
}

bool TransformAlarmAuditXmlToDB(SessionState& state, const AnswerDocument& answers,
                                std::int64_t protocolId) {
  UploadedRecords uploaded("Answer-Tqvs");
  studydb::Connection connection;
  studydb::Recordset results;
  try {
    OpenPrivateConnection(connection, state.debugMode);
    OpenEmptyResultSet(results, connection);

    if (answers.parseError().errorCode != 0) {
      ReportUnreadDocument(answers.parseError(), answers.text(), "No Responses to upload", 11);
    } else {
      std::int64_t auditSessionId = 0;
      for (const pugi::xml_node record : answers.records()) {
        const std::string key = FieldOf(record, 1);
        // Every record's time is converted, audit entry or not.
        const DesktopDateTime entryTime = state.util().PalmTimeToVBDate(FieldOf(record, 2));
        if (key != "0") continue;
        if (auditSessionId == 0) {
          auditSessionId = CreateSessionRecordForAlarmAudit(state, protocolId, entryTime);
        }
        ResultRow row;
        row.sessionId = auditSessionId;
        row.resultTime = studydb::DateTime{entryTime};
        row.item = FieldOf(record, 4) + " - " + FieldOf(record, 5);
        row.result = GeneralDateTimeText(ToCalendar(entryTime));
        row.lastServerUpdateTime = studydb::LocalNowPlusBias(state.zoneBias);
        const std::int32_t recordId = RecordIdOf(record);
        AddResult(results, row);
        uploaded.Add(recordId);
      }
    }

    if (uploaded.count() > 0) uploaded.ClearDirtyFlags(state.util());
    results.Close();
    connection.Close();
    return true;
  } catch (const std::exception& failure) {
    results.Close();
    connection.Close();
    if (uploaded.count() > 0) uploaded.ClearDirtyFlags(state.util());
    const std::string description = DescriptionOf(failure);
    ReportRunTimeError(std::string(kImportRoutine) + ":  " + description, description,
                       kImportRoutine);
    return false;
  }
}

}  // namespace ardeno
