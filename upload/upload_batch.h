// The upload's unit of work and its commits. Records are stored in units (a
// session with its answers, or the alarm audit session with its entries),
// each kept whole or undone whole; kept units are committed together every
// few hundred records and at the end. Only once a commit has succeeded are the
// dirty flags of its records cleared on the handheld, so a crash anywhere
// loses nothing, and the ledger keeps the next HotSync from storing twice
// what was committed but not yet cleared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "handheld/solvane_util.h"
#include "session/session_state.h"
#include "studydb/upload_store.h"
#include "upload/upload_tally.h"

namespace ardeno {

class UploadBatch {
 public:
  // Records kept before a commit is made: few flushes, short waits for
  // another conduit writing to the same file.
  static constexpr std::size_t kRecordsPerCommit = 1000;

  UploadBatch(SessionState& state, UploadTally& tally);

  studydb::UploadStore& store() { return store_; }

  // The ledger's key for a record of the handheld database dbname.
  studydb::LedgerKey KeyOf(const ModifiedRecord& record, const std::string& dbname) const;
  // The SessionID the record was stored under, when the ledger has it.
  std::optional<std::int64_t> FindStored(const studydb::LedgerKey& key);

  void BeginUnit();
  // The record's rows are stored in the unit: its ledger entry is added.
  void Stored(RecordKind kind, const studydb::LedgerKey& key, std::int64_t sessionId);
  // The record was found in the ledger: only its flag is to be cleared.
  void FoundStored(RecordKind kind, const studydb::LedgerKey& key);
  // Keeps the unit, committing when enough records wait.
  void KeepUnit();
  void UndoUnit();

  // Records stay on the handheld for this reason (told once per upload).
  void LeaveFor(const std::string& reason) { tally_.AddReason(reason); }

  // Commits what is kept, then clears the flags of its records. On a failed
  // commit nothing of it stays and the records stay dirty; the failure is
  // rethrown.
  void Commit();

 private:
  struct Pending {
    std::vector<std::int32_t> sessionIds;
    std::vector<std::int32_t> answerIds;
    RecordCounts stored;
    RecordCounts alreadyStored;

    void Take(Pending&& unit);
    std::size_t Records() const { return sessionIds.size() + answerIds.size(); }
  };

  void Note(RecordKind kind, const studydb::LedgerKey& key, bool stored);

  SessionState& state_;
  UploadTally& tally_;
  studydb::UploadStore store_;
  Pending unit_;
  Pending kept_;
};

}  // namespace ardeno
