// The upload driver.
#include "upload/upload_driver.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "logs/error_handler.h"
#include "logs/logs.h"
#include "platform/environment.h"
#include "platform/number_parsing.h"
#include "platform/text_trim.h"
#include "studydb/database_handle.h"
#include "studydb/number_text.h"
#include "studydb/sql_routines.h"
#include "upload/alarm_audit_import.h"
#include "upload/answer_assignment.h"
#include "upload/answer_import.h"
#include "upload/session_import.h"
#include "upload/upload_batch.h"

namespace ardeno {

namespace {

constexpr const char* kProtocolDatabase = "Protocol-Tqvs";
constexpr const char* kSessionDatabase = "Session-Tqvs";
constexpr const char* kAnswerDatabase = "Answer-Tqvs";

// The protocol id of the handheld's protocol: nullopt when the upload is not
// to run, with the driver's result in `result`.
std::optional<std::int64_t> FindProtocol(SessionState& state, bool& result) {
  // Read whole: the plain export's character table would turn "&" and "'" in
  // the SyncId into other characters, and the protocol would never be found.
  const std::vector<std::string> protocol = state.util().FirstRecordFields(kProtocolDatabase);
  result = true;
  if (protocol.empty()) return std::nullopt;

  auto field = [&](std::size_t index) {
    return index < protocol.size() ? TrimBlanks(protocol[index]) : std::string();
  };
  const std::string protocolName = field(0);
  const std::string syncId = field(5);
  const std::string found = studydb::GetSqlResult(
      *state.connection, "SELECT ProtocolId FROM tbl_Protocol WHERE SyncId = ?", {syncId});
  if (!studydb::ReadsAsNumber(found)) {
    if (syncId.empty()) return std::nullopt;
    platform::dialogs().Show("Could not find Protocol Id for " + protocolName +
                                 " in the Ardeno Desktop and cannot process the data upload ",
                             platform::Buttons::Ok);
    result = false;
    return std::nullopt;
  }
  const std::int64_t protocolId = WholeNumber(found, std::numeric_limits<std::int64_t>::min(),
                                              std::numeric_limits<std::int64_t>::max());
  if (protocolId > 0) return protocolId;
  result = false;
  return std::nullopt;
}

// The dirty records of the database, or nullopt when it cannot be read (said
// in the sync log and the tally).
std::optional<ModifiedRecords> ReadDirty(SessionState& state, const std::string& dbname,
                                         UploadTally& tally) {
  try {
    return state.util().ReadModifiedRecords(dbname);
  } catch (const std::exception& failure) {
    const std::string reason = dbname + " cannot be read: " + DescriptionOf(failure);
    tally.AddReason(reason);
    WriteSyncLogEntry("Nothing was uploaded: " + reason, true);
    return std::nullopt;
  }
}

// The records that are not marked deleted; `deleted` tells whether any was.
std::vector<const ModifiedRecord*> Live(const ModifiedRecords& read, bool& deleted) {
  std::vector<const ModifiedRecord*> live;
  for (const ModifiedRecord& record : read.records) {
    if (record.deleted) {
      deleted = true;
    } else {
      live.push_back(&record);
    }
  }
  return live;
}

// Deleted records are never uploaded; purged, they stop reading as modified.
void PurgeDeleted(SessionState& state, const std::string& dbname) {
  try {
    state.util().PurgeDeletedRecords(dbname);
  } catch (const std::exception& failure) {
    WriteSyncLogEntry("Deleted records of " + dbname + " could not be purged: " +
                          DescriptionOf(failure),
                      true);
  }
}

}  // namespace

bool UploadHandheldData(SessionState& state, UploadTally& tally) {
  bool result = true;
  const std::optional<std::int64_t> protocolId = FindProtocol(state, result);
  if (!protocolId) return result;

  const std::optional<ModifiedRecords> sessionsRead = ReadDirty(state, kSessionDatabase, tally);
  if (!sessionsRead) return false;
  bool deletedSessions = false;
  const std::vector<const ModifiedRecord*> sessions = Live(*sessionsRead, deletedSessions);
  tally.dirty.sessions = sessions.size();
  const std::optional<ModifiedRecords> answersRead = ReadDirty(state, kAnswerDatabase, tally);
  if (!answersRead) return false;
  bool deletedAnswers = false;
  const std::vector<const ModifiedRecord*> answers = Live(*answersRead, deletedAnswers);
  tally.countedByUpload = true;

  const AnswerAssignment assignment = AssignAnswers(sessions, answers);
  tally.dirty.auditEntries = assignment.auditEntries.size();
  tally.dirty.answers = answers.size() - assignment.auditEntries.size();

  UploadBatch batch(state, tally);
  if (!answersRead->holdsRecords) WriteSyncLogEntry("No Responses to upload", true);
  TransformAlarmAuditXmlToDB(state, batch, assignment.auditEntries, *protocolId);
  if (!sessionsRead->holdsRecords) WriteSyncLogEntry("No Sessions data to upload", true);
  TransformSessionXmlToDB(state, batch, sessions, assignment.ofSession, *protocolId);
  try {
    SettleAnswersWithoutSession(batch, assignment.withoutSession);
    batch.Commit();
  } catch (const studydb::ConnectionLost&) {
    // Told once, by the sync driver, which ends the run: nothing more can be done.
    throw;
  } catch (const std::exception& failure) {
    const std::string reason = "the study database could not commit: " + DescriptionOf(failure);
    tally.AddReason(reason);
    WriteSyncLogEntry(reason, true);
  }

  if (deletedSessions) PurgeDeleted(state, kSessionDatabase);
  if (deletedAnswers) PurgeDeleted(state, kAnswerDatabase);
  return true;
}

}  // namespace ardeno
