// Where the upload writes: session and result rows, each handheld record's
// row with its ledger entry, in units (a session with its answers, or the
// alarm audit session with its entries) stored whole or not at all, many units
// to a transaction. The participant's ledger is read once and kept in memory.
// The database's kind decides how the rows go in (unit_writer.h).
//
// Row by row (the file), each row is written as it comes, and the ledger is
// brought up to date when a transaction begins, which holds the file's write
// lock: no other HotSync can store a record meanwhile. A unit that fails
// half-way is taken back by rolling back and writing the transaction's kept
// units again, which costs nothing on the path where nothing fails (a
// savepoint per unit would cost every page it touches written twice).
//
// All together (a server), the kept units go out at the commit. A unit the
// database refuses is left out and the rest sent again; a ledger entry another
// HotSync committed first means a lost race: the ledger is read again and what
// it now holds counts as stored.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "studydb/connection.h"
#include "studydb/unit_writer.h"
#include "studydb/upload_ledger.h"
#include "studydb/upload_unit.h"

namespace ardeno::studydb {

class UploadStore {
 public:
  // Makes the ledger when the database has none yet. Throws ardeno::Error.
  explicit UploadStore(Connection& connection);
  UploadStore(const UploadStore&) = delete;
  UploadStore& operator=(const UploadStore&) = delete;
  // Rolls back what was not committed.
  ~UploadStore();

  // The SessionID the record was stored under, when the ledger has it. The
  // first call reads the participant's ledger.
  std::optional<std::int64_t> FindInLedger(const LedgerKey& key);

  // A unit: Begin starts it (and row by row the transaction, waiting for
  // another writer of the file), the Adds fill it, Keep makes it part of the
  // transaction and Undo takes back all of it. Row by row an Add throws
  // ardeno::Error when the row is refused; the unit is then to be undone.
  void BeginUnit();
  // The unit's new session; record is its handheld record, when it has one.
  void AddSession(const DeviceSessionRow& row, const std::optional<LedgerEntry>& record);
  // The unit's rows go under a session stored before.
  void UseStoredSession(std::int64_t sessionId);
  // A row under the unit's session (its own sessionId is not read).
  void AddResult(const ResultRow& row, const LedgerEntry& record);
  void KeepUnit();
  void UndoUnit();

  // The kept units have reached the kind's bound (unit_writer.h): time to commit.
  bool CommitDue() const;

  bool HasPending() const { return !kept_.empty() || inTransaction_; }
  // Makes every kept unit durable and tells, in the order they were kept, what
  // became of each. Throws ardeno::Error (ConnectionLost when the database went
  // away); nothing uncommitted then stays.
  std::vector<UnitOutcome> Commit();

 private:
  void OpenTransaction();
  void RollBack();
  std::vector<UnitOutcome> CommitTogether();
  // What the ledger now holds leaves the kept units and counts as found
  // stored. False when
  // nothing changed.
  bool DropWhatIsStored();
  // Row by row, after a unit failed: the transaction again without it.
  void RedoKeptUnits();

  Connection& connection_;
  UploadLedger ledger_;
  std::string participantCode_;
  UnitWriter writer_;
  bool inTransaction_ = false;
  UploadUnit unit_;
  bool unitWritten_ = false;  // row by row: rows of the unit reached the transaction
  std::size_t unitRows_ = 0;
  std::size_t unitBytes_ = 0;
  std::size_t keptRows_ = 0;  // since the last commit
  std::size_t keptBytes_ = 0;
  std::chrono::steady_clock::time_point began_;  // row by row: the transaction
  std::vector<UploadUnit> kept_;
  std::vector<UnitOutcome> outcomes_;  // one for each of kept_
};

}  // namespace ardeno::studydb
