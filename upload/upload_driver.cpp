// The upload driver. Its steps hand back outcome values: where the protocol
// search leaves the upload, and no records for a database that could not be
// read (already reported).
#include "upload/upload_driver.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "handheld/diary_databases.h"
#include "logs/error_handler.h"
#include "logs/logs.h"
#include "platform/environment.h"
#include "platform/number_parsing.h"
#include "platform/text_trim.h"
#include "studydb/database_handle.h"
#include "studydb/number_text.h"
#include "studydb/upload_lookups.h"
#include "upload/alarm_audit_import.h"
#include "upload/answer_assignment.h"
#include "upload/answer_import.h"
#include "upload/session_import.h"
#include "upload/upload_batch.h"

namespace ardeno {

namespace {

// The upload ends before the imports, with this result of the driver.
struct UploadEnds {
  bool result;
};
// The protocol id the imports run for, or the end of the upload.
using ProtocolSearch = std::variant<std::int64_t, UploadEnds>;

ProtocolSearch FindProtocol(SessionState& state) {
  // Read whole: the plain export's character table would turn "&" and "'" in
  // the SyncId into other characters, and the protocol would never be found.
  const std::vector<std::string> protocol = state.util().FirstRecordFields(kProtocolDatabase);
  if (protocol.empty()) return UploadEnds{true};

  auto field = [&](std::size_t index) {
    return index < protocol.size() ? TrimBlanks(protocol[index]) : std::string();
  };
  const std::string protocolName = field(0);
  const std::string syncId = field(5);
  const std::string found = studydb::ProtocolIdBySyncId(*state.connection, syncId);
  if (!studydb::ReadsAsNumber(found)) {
    if (syncId.empty()) return UploadEnds{true};
    platform::dialogs().Show("Could not find Protocol Id for " + protocolName +
                                 " in the Ardeno Desktop and cannot process the data upload ",
                             platform::Buttons::Ok);
    return UploadEnds{false};
  }
  const std::int64_t protocolId = WholeNumber(found, std::numeric_limits<std::int64_t>::min(),
                                              std::numeric_limits<std::int64_t>::max());
  if (protocolId > 0) return protocolId;
  return UploadEnds{false};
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

struct LiveRecords {
  std::vector<const ModifiedRecord*> records;  // those not marked deleted
  bool anyDeleted = false;
};

LiveRecords Live(const ModifiedRecords& read) {
  LiveRecords live;
  for (const ModifiedRecord& record : read.records) {
    if (record.deleted) {
      live.anyDeleted = true;
    } else {
      live.records.push_back(&record);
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
  const ProtocolSearch search = FindProtocol(state);
  if (const auto* ends = std::get_if<UploadEnds>(&search)) return ends->result;
  const std::int64_t protocolId = std::get<std::int64_t>(search);

  const std::optional<ModifiedRecords> sessionsRead = ReadDirty(state, kSessionDatabase, tally);
  if (!sessionsRead) return false;
  const LiveRecords liveSessions = Live(*sessionsRead);
  const std::vector<const ModifiedRecord*>& sessions = liveSessions.records;
  tally.dirty.sessions = sessions.size();
  const std::optional<ModifiedRecords> answersRead = ReadDirty(state, kAnswerDatabase, tally);
  if (!answersRead) return false;
  const LiveRecords liveAnswers = Live(*answersRead);
  const std::vector<const ModifiedRecord*>& answers = liveAnswers.records;
  tally.countedByUpload = true;

  const AnswerAssignment assignment = AssignAnswers(sessions, answers);
  tally.dirty.auditEntries = assignment.auditEntries.size();
  tally.dirty.answers = answers.size() - assignment.auditEntries.size();

  UploadBatch batch(state, tally);
  if (!answersRead->holdsRecords) WriteSyncLogEntry("No Responses to upload", true);
  TransformAlarmAuditXmlToDB(state, batch, assignment.auditEntries, protocolId);
  if (!sessionsRead->holdsRecords) WriteSyncLogEntry("No Sessions data to upload", true);
  TransformSessionXmlToDB(state, batch, sessions, assignment.ofSession, protocolId);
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

  if (liveSessions.anyDeleted) PurgeDeleted(state, kSessionDatabase);
  if (liveAnswers.anyDeleted) PurgeDeleted(state, kAnswerDatabase);
  return true;
}

}  // namespace ardeno
