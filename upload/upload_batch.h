// The upload's unit of work and its commits. Records are stored in units (a
// session with its answers, or the alarm audit session with its entries),
// each kept whole or undone whole; kept units are committed together when the
// database's kind bounds a commit (its bytes or the time it holds a lock) and
// at the end. Only once a commit has succeeded are the
// dirty flags of its records cleared on the handheld, so a crash anywhere
// loses nothing, and the ledger keeps the next HotSync from storing twice
// what was committed but not yet cleared. Records another HotSync stored
// first (the same handheld synced twice at once) count as already stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "handheld/solvane_util.h"
#include "session/session_state.h"
#include "studydb/upload_store.h"
#include "upload/handheld_clock.h"
#include "upload/upload_tally.h"

namespace ardeno {

class UploadBatch {
 public:
  UploadBatch(SessionState& state, UploadTally& tally);

  // The ledger's key for a record of the handheld database dbname.
  studydb::LedgerKey KeyOf(const ModifiedRecord& record, const std::string& dbname) const;
  // The SessionID the record was stored under, when the ledger has it.
  std::optional<std::int64_t> FindStored(const studydb::LedgerKey& key);

  // A unit whose results are of resultKind (answers or audit entries). The
  // Adds throw ardeno::Error when the file refuses a row; the unit is then
  // to be undone.
  void BeginUnit(RecordKind resultKind);
  // The unit's new session, with the key of its handheld record (none for
  // the alarm audit session).
  void AddSession(const studydb::DeviceSessionRow& row,
                  const std::optional<studydb::LedgerKey>& key);
  // The unit's new session began at this handheld time; a time the handheld's
  // clock cannot have given is counted once the unit is committed.
  void NoteSessionTime(DesktopDateTime handheldLocal);
  // The unit's rows go under a session stored before.
  void UseStoredSession(std::int64_t sessionId);
  // A row under the unit's session.
  void AddResult(const studydb::ResultRow& row, const studydb::LedgerKey& key);
  // The record was found in the ledger: only its flag is to be cleared.
  void FoundStored(RecordKind kind, const studydb::LedgerKey& key);
  // Keeps the unit, committing when the kept units reach the commit's bound.
  void KeepUnit();
  void UndoUnit();

  // Records stay on the handheld for this reason (told once per upload).
  void LeaveFor(const std::string& reason) { tally_.AddReason(reason); }

  // Commits what is kept, then clears the flags of its records. On a failed
  // commit nothing of it stays and the records stay dirty; the failure is
  // rethrown. A unit the server refused stays dirty and is reported.
  void Commit();

 private:
  struct Pending {
    RecordKind resultKind = RecordKind::Answer;
    std::vector<std::int32_t> sessionIds;
    std::vector<std::int32_t> answerIds;
    RecordCounts stored;
    RecordCounts alreadyStored;
    bool clockSuspect = false;
  };

  // The committed units' records: flags to clear and counts to add.
  struct Settled {
    std::vector<std::int32_t> sessionIds;
    std::vector<std::int32_t> answerIds;
    RecordCounts stored;
    RecordCounts alreadyStored;
    std::size_t clockSuspect = 0;

    void Take(Pending& unit, const studydb::FoundStored& found);
  };

  void Note(RecordKind kind, const studydb::LedgerKey& key, bool stored);
  // Clears the flags of stored records; records left dirty are said in the sync log.
  void ClearFlagsOf(const std::vector<std::int32_t>& ids, const std::string& dbname);
  studydb::LedgerEntry EntryOf(const studydb::LedgerKey& key) const;

  SessionState& state_;
  UploadTally& tally_;
  studydb::UploadStore store_;
  std::optional<HandheldClock> clock_;  // read at the first new session
  Pending unit_;
  std::vector<Pending> kept_;
};

}  // namespace ardeno
