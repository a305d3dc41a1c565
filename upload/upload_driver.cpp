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
#include "logs/outcome_report.h"
#include "platform/environment.h"
#include "platform/error.h"
#include "platform/number_parsing.h"
#include "platform/text_trim.h"
#include "studydb/database_handle.h"
#include "studydb/number_text.h"
#include "studydb/upload_lookups.h"
#include "upload/alarm_audit_import.h"
#include "upload/answer_assignment.h"
#include "upload/answer_import.h"
#include "upload/dirty_flags.h"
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

std::int64_t AsProtocolId(const std::string& found) {
  return WholeNumber(found, std::numeric_limits<std::int64_t>::min(),
                     std::numeric_limits<std::int64_t>::max());
}

// A damaged protocol table names no protocol, but the sessions beside it are
// the participant's: they go under the participant's protocol, so that a
// protocol load that follows never deletes them unstored.
ProtocolSearch ParticipantsProtocol(SessionState& state, UploadTally& tally,
                                    const std::string& damage) {
  const std::string found =
      studydb::ProtocolIdOfParticipant(*state.connection, state.participantCode).text;
  if (studydb::ReadsAsNumber(found) && AsProtocolId(found) > 0) {
    WriteSyncLogEntry(damage + "; the sessions are stored under the participant's protocol", true);
    return AsProtocolId(found);
  }
  tally.AddReason(damage + ", and the participant has no protocol in the study database");
  WriteSyncLogEntry("Nothing was uploaded: " + damage, true);
  return UploadEnds{true};
}

ProtocolSearch FindProtocol(SessionState& state, UploadTally& tally) {
  // Read whole: the plain export's character table would turn "&" and "'" in
  // the SyncId into other characters, and the protocol would never be found.
  std::vector<std::string> protocol;
  try {
    protocol = state.util().FirstRecordFields(kProtocolDatabase);
  } catch (const Error& damaged) {
    return ParticipantsProtocol(state, tally, damaged.description());
  }
  if (protocol.empty()) return UploadEnds{true};

  auto field = [&](std::size_t index) {
    return index < protocol.size() ? TrimBlanks(protocol[index]) : std::string();
  };
  const std::string protocolName = field(0);
  const std::string syncId = field(5);
  tally.protocolVersion = field(1);
  const std::string found = studydb::ProtocolIdBySyncId(*state.connection, syncId).text;
  if (!studydb::ReadsAsNumber(found)) {
    if (syncId.empty()) return UploadEnds{true};
    platform::dialogs().Show("Could not find Protocol Id for " + protocolName +
                                 " in the Ardeno Desktop and cannot process the data upload ",
                             platform::Buttons::Ok);
    return UploadEnds{false};
  }
  const std::int64_t protocolId = AsProtocolId(found);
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

// The records read, the ones marked deleted on the handheld set apart.
struct SortedRecords {
  std::vector<const ModifiedRecord*> live;
  std::vector<const ModifiedRecord*> deleted;
};

SortedRecords Sorted(const ModifiedRecords& read) {
  SortedRecords sorted;
  for (const ModifiedRecord& record : read.records) {
    (record.deleted ? sorted.deleted : sorted.live).push_back(&record);
  }
  return sorted;
}

// The live sessions with their answers; the answers of sessions deleted on
// the handheld go with them into `ofDeleted`, so they never wait for a session
// that no upload will take.
struct SessionsWithAnswers {
  std::vector<const ModifiedRecord*> sessions;
  std::vector<std::vector<const ModifiedRecord*>> answers;
  std::vector<const ModifiedRecord*> ofDeleted;
};

SessionsWithAnswers SplitByDeletion(const ModifiedRecords& sessionsRead,
                                    std::vector<std::vector<const ModifiedRecord*>> ofSession) {
  SessionsWithAnswers split;
  for (std::size_t i = 0; i < sessionsRead.records.size(); ++i) {
    const ModifiedRecord& session = sessionsRead.records[i];
    if (session.deleted) {
      split.ofDeleted.insert(split.ofDeleted.end(), ofSession[i].begin(), ofSession[i].end());
    } else {
      split.sessions.push_back(&session);
      split.answers.push_back(std::move(ofSession[i]));
    }
  }
  return split;
}

std::vector<std::int32_t> IdsOf(const std::vector<const ModifiedRecord*>& records) {
  std::vector<std::int32_t> ids;
  ids.reserve(records.size());
  for (const ModifiedRecord* record : records) {
    ids.push_back(static_cast<std::int32_t>(record->uniqueId));
  }
  return ids;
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

// The answers stay on the handheld, but no longer read as new: their session
// is gone, so no upload could ever take them.
void LetGoOfAnswersOfDeletedSessions(SessionState& state,
                                     const std::vector<const ModifiedRecord*>& answers) {
  ClearDirtyFlags(state.util(), IdsOf(answers), kAnswerDatabase);
}

}  // namespace

bool UploadHandheldData(SessionState& state, UploadTally& tally) {
  const ProtocolSearch search = FindProtocol(state, tally);
  if (const auto* ends = std::get_if<UploadEnds>(&search)) return ends->result;
  const std::int64_t protocolId = std::get<std::int64_t>(search);

  const std::optional<ModifiedRecords> sessionsRead = ReadDirty(state, kSessionDatabase, tally);
  if (!sessionsRead) return false;
  const std::optional<ModifiedRecords> answersRead = ReadDirty(state, kAnswerDatabase, tally);
  if (!answersRead) return false;
  const SortedRecords sessionRecords = Sorted(*sessionsRead);
  const SortedRecords answerRecords = Sorted(*answersRead);
  tally.countedByUpload = true;

  std::vector<const ModifiedRecord*> everySession;
  for (const ModifiedRecord& session : sessionsRead->records) everySession.push_back(&session);
  AnswerAssignment assignment = AssignAnswers(everySession, answerRecords.live);
  const SessionsWithAnswers split = SplitByDeletion(*sessionsRead, std::move(assignment.ofSession));
  tally.dirty.sessions = split.sessions.size();
  tally.dirty.auditEntries = assignment.auditEntries.size();
  tally.dirty.answers =
      answerRecords.live.size() - assignment.auditEntries.size() - split.ofDeleted.size();
  tally.deletedOnHandheld.sessions = sessionRecords.deleted.size();
  tally.deletedOnHandheld.answers = split.ofDeleted.size() + answerRecords.deleted.size();

  UploadBatch batch(state, tally);
  if (!answersRead->holdsRecords) WriteSyncLogEntry("No Responses to upload", true);
  TransformAlarmAuditXmlToDB(state, batch, assignment.auditEntries, protocolId);
  if (!sessionsRead->holdsRecords) WriteSyncLogEntry("No Sessions data to upload", true);
  TransformSessionXmlToDB(state, batch, split.sessions, split.answers, protocolId);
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

  if (!split.ofDeleted.empty()) LetGoOfAnswersOfDeletedSessions(state, split.ofDeleted);
  if (!sessionRecords.deleted.empty()) PurgeDeleted(state, kSessionDatabase);
  if (!answerRecords.deleted.empty()) PurgeDeleted(state, kAnswerDatabase);
  const std::string deleted = DeletedOnHandheldLine(tally);
  if (!deleted.empty()) WriteOutcomeEntry(deleted);
  return true;
}

}  // namespace ardeno
