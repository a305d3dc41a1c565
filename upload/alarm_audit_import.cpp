// The alarm audit import and the audit session it hangs its entries on.
#include "upload/alarm_audit_import.h"

#include "handheld/diary_databases.h"
#include "logs/error_handler.h"
#include "studydb/database_handle.h"
#include "platform/kill_point.h"
#include "platform/text_trim.h"
#include "studydb/utc_time.h"

namespace ardeno {

namespace {

// Stores alarm audit entries as result rows within one batch unit. TransformAlarmAuditXmlToDB
// skips entries whose ledger key is already stored and, at the first new one, calls
// CreateSessionRecordForAlarmAudit, so that the session is in the unit before its results.
// KeepUnit ends a successful run; a session that cannot be added, or a later error other than a
// lost connection, undoes the unit, gives the batch a reason and returns false.
constexpr const char* kImportRoutine = "TransformAlarmAuditXmlToDB";
constexpr const char* kSessionRoutine = "CreateSessionRecordForAlarmAudit";

// Year, month, day, hour, minute and second as plain numbers, run together.
std::string AuditUniqueName(DesktopDateTime when) {
  const CalendarTime t = ToCalendar(when);
  // Nothing is padded with zeros: 5 March 2024, 14:07:09 gives "2024351479".
  return std::to_string(t.year) + std::to_string(t.month) + std::to_string(t.day) +
         std::to_string(t.hour) + std::to_string(t.minute) + std::to_string(t.second);
}

}  // namespace

bool CreateSessionRecordForAlarmAudit(SessionState& state, UploadBatch& batch,
                                      std::int64_t protocolId, DesktopDateTime entryTime) {
  studydb::DeviceSessionRow row;
  row.protocolId = protocolId;
  row.uniqueName = AuditUniqueName(entryTime);
  row.beginTime = studydb::DateTime{entryTime};
  row.endTime = row.beginTime;
  row.participantCode = state.participantCode;
  row.sourceQuestionnaire = "Alarm Audit";
  row.sourceAccount = state.accountName;
  row.lastServerUpdateTime = studydb::LocalNowPlusBias(0);  // local time, to the second
  return RunWithErrorHandler<bool>(std::string(kSessionRoutine) + ":  ", kSessionRoutine, false,
                                   [&] {
                                     batch.AddSession(row, std::nullopt);
                                     return true;
                                   });
}

bool TransformAlarmAuditXmlToDB(SessionState& state, UploadBatch& batch,
                                const std::vector<const ModifiedRecord*>& entries,
                                std::int64_t protocolId) {
  // Leaves before BeginUnit, so an empty list opens no unit and adds no session.
  if (entries.empty()) return true;
  try {
    batch.BeginUnit(RecordKind::AuditEntry);
    bool sessionAdded = false;
    for (const ModifiedRecord* entry : entries) {
      const studydb::LedgerKey key = batch.KeyOf(*entry, kAnswerDatabase);
      if (batch.FindStored(key)) {
        batch.FoundStored(RecordKind::AuditEntry, key);
        continue;
      }
      const DesktopDateTime entryTime = state.util().PalmTimeToVBDate(entry->fields.time);
      // The session waits for the first entry not yet stored, whose time becomes its begin and
      // end. When all entries are found in the ledger, no empty session is added.
      if (!sessionAdded) {
        sessionAdded = CreateSessionRecordForAlarmAudit(state, batch, protocolId, entryTime);
        if (!sessionAdded) {
          // Entries are never stored without their session.
          batch.UndoUnit();
          batch.LeaveFor("the alarm audit session could not be stored");
          return false;
        }
      }
      studydb::ResultRow row;
      row.resultTime = studydb::DateTime{entryTime};
      row.item = TrimWhiteSpace(entry->fields.f4) + " - " + TrimWhiteSpace(entry->fields.f5);
      row.result = GeneralDateTimeText(ToCalendar(entryTime));
      row.lastServerUpdateTime = studydb::LocalNowPlusBias(state.zoneBias);
      batch.AddResult(row, key);
    }
    platform::PassKillPoint("audit entries stored");
    batch.KeepUnit();
    return true;
  } catch (const studydb::ConnectionLost&) {
    // A lost connection goes straight to the caller, with no undo, reason or report made here;
    // this clause stands first so that the general one below cannot take it.
    throw;
  } catch (const std::exception& failure) {
    // Takes back the session together with the entries added so far, before the failure is
    // described and reported.
    batch.UndoUnit();
    const std::string description = DescriptionOf(failure);
    batch.LeaveFor("alarm audit entries not stored: " + description);
    ReportRunTimeError(std::string(kImportRoutine) + ":  " + description, description,
                       kImportRoutine);
    return false;
  }
}

}  // namespace ardeno
