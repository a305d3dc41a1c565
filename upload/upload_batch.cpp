// The upload's unit of work and its commits.
#include "upload/upload_batch.h"

#include <algorithm>
#include <limits>
#include <set>

#include "handheld/diary_databases.h"
#include "logs/error_handler.h"
#include "logs/logs.h"
#include "platform/kill_point.h"
#include "studydb/utc_time.h"
#include "upload/dirty_flags.h"
#include "upload/record_digest.h"

namespace ardeno {

namespace {

// Counted as stored, found stored by the database: counted as already stored.
void Move(RecordCounts& from, RecordCounts& to, RecordKind kind, std::size_t count) {
  // The smaller value keeps the unsigned count from wrapping below zero. With 5 stored and 2
  // found, 3 remain and 2 are added to the other side.
  from.of(kind) -= std::min(count, from.of(kind));
  to.of(kind) += count;
}

// A unit the server refused at the commit, told and left as its import tells
// and leaves a row the file refuses at once.
void ReportRefusal(UploadTally& tally, RecordKind resultKind, const studydb::UnitOutcome& outcome) {
  const std::string& description = outcome.refusal;
  const bool sessionRow = outcome.refusedTable == "tbl_devicesession";
  // The unit's kind is tested first, so a refused session row of an audit unit is reported as an
  // audit failure and not as a session import failure.
  if (resultKind == RecordKind::AuditEntry) {
    const char* routine =
        sessionRow ? "CreateSessionRecordForAlarmAudit" : "TransformAlarmAuditXmlToDB";
    ReportRunTimeError(std::string(routine) + ":  " + description, description, routine);
    tally.AddReason("alarm audit entries not stored: " + description);
  } else if (sessionRow) {
    // 7 is the marker the session import holds while it adds a session row, so a late refusal
    // reads like an immediate one.
    ReportRunTimeError("TransformSessionXmlToDB: Error " + description + "liLoc:7", description,
                       "TransformSessionXmlToDB");
    tally.AddReason("a session could not be stored: " + description);
  } else {
    ReportRunTimeError("TransformResponseXmlToDB:  " + description, description,
                       "TransformResponseXmlToDB");
    tally.AddReason("an answer could not be stored");
  }
}

}  // namespace

// A record's bookkeeping goes from unit_, the open unit, to kept_ when the unit is kept, and from
// there to the tally once a commit has settled it. Its dirty flag is cleared only at that last
// stage.
UploadBatch::UploadBatch(SessionState& state, UploadTally& tally)
    : state_(state), tally_(tally), store_(*state.connection) {}

studydb::LedgerKey UploadBatch::KeyOf(const ModifiedRecord& record,
                                      const std::string& dbname) const {
  // With the digest in the key, a unique id that returns with other bytes is not found in the
  // ledger and counts as new.
  return {state_.participantCode, dbname, record.uniqueId, RecordDigest(record.bytes)};
}

std::optional<std::int64_t> UploadBatch::FindStored(const studydb::LedgerKey& key) {
  return store_.FindInLedger(key);
}

studydb::LedgerEntry UploadBatch::EntryOf(const studydb::LedgerKey& key) const {
  return {key, studydb::LocalNowPlusBias(state_.zoneBias), state_.historyId};
}

void UploadBatch::BeginUnit(RecordKind resultKind) {
  unit_ = {};
  unit_.resultKind = resultKind;
  store_.BeginUnit();
}

void UploadBatch::Note(RecordKind kind, const studydb::LedgerKey& key, bool stored) {
  // The key's database chooses the id list, while the kind chooses the counter. Records found
  // stored are listed as well, because their flags need clearing too.
  const auto id = static_cast<std::int32_t>(key.uniqueId);
  (key.handheldDatabase == kSessionDatabase ? unit_.sessionIds : unit_.answerIds).push_back(id);
  ++(stored ? unit_.stored : unit_.alreadyStored).of(kind);
}

void UploadBatch::AddSession(const studydb::DeviceSessionRow& row,
                             const std::optional<studydb::LedgerKey>& key) {
  // A session without a key gets no ledger entry and is not noted, so it adds to no count and
  // clears no flag.
  store_.AddSession(row, key ? std::optional(EntryOf(*key)) : std::nullopt);
  if (key) Note(RecordKind::Session, *key, true);
  platform::PassKillPoint("record stored");
}

void UploadBatch::NoteSessionTime(DesktopDateTime handheldLocal) {
  // Made at the first new session and then reused, since building the clock reads the study
  // database.
  if (!clock_) clock_.emplace(state_);
  unit_.clockSuspect = clock_->Suspect(handheldLocal);
}

void UploadBatch::UseStoredSession(std::int64_t sessionId) { store_.UseStoredSession(sessionId); }

void UploadBatch::AddResult(const studydb::ResultRow& row, const studydb::LedgerKey& key) {
  store_.AddResult(row, EntryOf(key));
  // Noted only after the store took the row: if adding throws, the record is neither counted nor
  // listed. The kind is the one given to BeginUnit.
  Note(unit_.resultKind, key, true);
  platform::PassKillPoint("record stored");
}

void UploadBatch::FoundStored(RecordKind kind, const studydb::LedgerKey& key) {
  Note(kind, key, false);
}

void UploadBatch::KeepUnit() {
  // The store goes first, so that a unit it fails to keep does not enter kept_, whose order must
  // match the outcomes of the commit.
  store_.KeepUnit();
  kept_.push_back(std::move(unit_));
  unit_ = {};
  platform::PassKillPoint("unit kept");
  // Units kept when no commit is due wait in kept_ until a later call to Commit.
  if (store_.CommitDue()) Commit();
}

void UploadBatch::UndoUnit() {
  unit_ = {};
  store_.UndoUnit();
}

// Adds one committed unit to the totals. If a unit counted 1 session and 4 answers as stored and
// the database found all of them, they move to already stored. The ids are taken either way, since
// the records are in the database in both cases.
void UploadBatch::Settled::Take(Pending& unit, const studydb::FoundStored& found) {
  Move(unit.stored, unit.alreadyStored, RecordKind::Session, found.sessions);
  Move(unit.stored, unit.alreadyStored, unit.resultKind, found.results);
  sessionIds.insert(sessionIds.end(), unit.sessionIds.begin(), unit.sessionIds.end());
  answerIds.insert(answerIds.end(), unit.answerIds.begin(), unit.answerIds.end());
  stored += unit.stored;
  alreadyStored += unit.alreadyStored;
  // A session another HotSync stored first was counted there.
  if (unit.clockSuspect && found.sessions == 0) ++clockSuspect;
}

void UploadBatch::ClearFlagsOf(const std::vector<std::int32_t>& ids, const std::string& dbname) {
  if (ClearDirtyFlags(state_.util(), ids, dbname)) return;
  WriteSyncLogEntry("The dirty flags of " + std::to_string(ids.size()) + " stored records of " +
                        dbname + " were not cleared: the next HotSync finds them stored",
                    false);
}

void UploadBatch::Commit() {
  // Emptied before the store commits, so that no unit is settled twice.
  std::vector<Pending> committed = std::move(kept_);
  kept_ = {};
  platform::PassKillPoint("before commit");
  // outcomes[i] belongs to committed[i]. If this call throws, no flag is cleared. If the process
  // dies after it, the records are still dirty, but the next HotSync finds them in the ledger.
  const std::vector<studydb::UnitOutcome> outcomes = store_.Commit();
  platform::PassKillPoint("after commit");
  Settled settled;
  std::set<std::string> told;  // a failure that took many units is told once
  for (std::size_t i = 0; i < committed.size(); ++i) {
    if (outcomes[i].refused) {
      // Compared by text: three units refused with the same text give one report, made for the
      // first. The ids of every refused unit stay out of settled, so its records remain dirty.
      if (told.insert(outcomes[i].refusal).second) {
        ReportRefusal(tally_, committed[i].resultKind, outcomes[i]);
      }
    } else {
      settled.Take(committed[i], outcomes[i].foundStored);
    }
  }
  // Answers first: a session still dirty brings its answers' flags along next time.
  ClearFlagsOf(settled.answerIds, kAnswerDatabase);
  platform::PassKillPoint("answer flags cleared");
  ClearFlagsOf(settled.sessionIds, kSessionDatabase);
  platform::PassKillPoint("session flags cleared");
  tally_.stored += settled.stored;
  tally_.alreadyStored += settled.alreadyStored;
  tally_.clockSuspectSessions += settled.clockSuspect;
}

}  // namespace ardeno
