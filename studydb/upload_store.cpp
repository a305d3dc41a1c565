// Where the upload writes, and its ledger.
#include "studydb/upload_store.h"

#include <string>
#include <utility>

#include "studydb/added_tables_schema.h"
#include "studydb/database_handle.h"

namespace ardeno::studydb {

namespace {

// About what a row costs the file: its texts, and eight bytes for each number and time.
constexpr std::size_t kNumberBytes = 8;

// Used only for CommitDue's byte bound, so a rough figure is enough.
std::size_t BytesOf(const DeviceSessionRow& row) {
  return row.uniqueName.size() + row.participantCode.size() + row.sourceQuestionnaire.size() +
         row.sourceAccount.size() + 4 * kNumberBytes;
}

// A 5-byte item with a 10-byte result counts as 5 + 10 + 3 * 8 = 39 bytes.
std::size_t BytesOf(const ResultRow& row) {
  return row.item.size() + row.result.size() + 3 * kNumberBytes;
}

std::size_t BytesOf(const LedgerEntry& entry) {
  return entry.key.participantCode.size() + entry.key.handheldDatabase.size() +
         entry.key.digest.size() + 4 * kNumberBytes;
}

}  // namespace

UploadStore::UploadStore(Connection& connection) : connection_(connection) {
  EnsureAddedTables(connection_);
  writer_ = connection_.handle()->MakeUnitWriter();
}

// An exception leaving a destructor would end the process, so a failing rollback is swallowed
// here.
UploadStore::~UploadStore() {
  if (!inTransaction_) return;
  try {
    connection_.RollbackTrans();
  } catch (...) {
    // Closing the connection rolls back as well.
  }
}

// The first key fixes the participant for the store's lifetime, so later keys must belong to the
// same one. Row by row the transaction opens before the first read, so that read already happens
// under the write lock.
std::optional<std::int64_t> UploadStore::FindInLedger(const LedgerKey& key) {
  if (participantCode_.empty()) participantCode_ = key.participantCode;
  if (writer_.rows && !inTransaction_) OpenTransaction();
  if (!ledger_.HasRead()) ledger_.Read(*connection_.handle(), participantCode_);
  return ledger_.Find(key);
}

void UploadStore::OpenTransaction() {
  connection_.BeginTrans();
  inTransaction_ = true;
  began_ = std::chrono::steady_clock::now();
  // What other HotSyncs stored before the file's write lock was ours.
  if (ledger_.HasRead()) ledger_.Read(*connection_.handle(), participantCode_);
}

// The flag drops first, so the destructor does not try again after a rollback that throws.
void UploadStore::RollBack() {
  inTransaction_ = false;
  connection_.RollbackTrans();
}

void UploadStore::BeginUnit() {
  unit_ = {};
  unitWritten_ = false;
  unitRows_ = 0;
  unitBytes_ = 0;
  if (writer_.rows && !inTransaction_) OpenTransaction();
}

void UploadStore::AddSession(const DeviceSessionRow& row,
                             const std::optional<LedgerEntry>& record) {
  // The unit keeps its own copy even when the row is written at once, because RedoKeptUnits may
  // have to write it again.
  unit_.newSession = row;
  unit_.sessionRecord = record;
  ++unitRows_;
  unitBytes_ += BytesOf(row) + (record ? BytesOf(*record) : 0);
  if (!writer_.rows) return;
  // Set before the write, so that UndoUnit also rolls back when the insert itself throws half-way.
  unitWritten_ = true;
  unit_.sessionId = writer_.rows->AddSession(row);
  if (record) writer_.rows->AddToLedger(*record, unit_.sessionId);
}

// Call it after BeginUnit, which resets the id to 0, and before AddResult, which writes under it.
void UploadStore::UseStoredSession(std::int64_t sessionId) { unit_.sessionId = sessionId; }

void UploadStore::AddResult(const ResultRow& row, const LedgerEntry& record) {
  unit_.results.push_back(row);
  unit_.resultRecords.push_back(record);
  ++unitRows_;
  unitBytes_ += BytesOf(row) + BytesOf(record);
  if (!writer_.rows) return;
  unitWritten_ = true;
  writer_.rows->AddResult(row, unit_.sessionId);
  writer_.rows->AddToLedger(record, unit_.sessionId);
}

void UploadStore::KeepUnit() {
  keptRows_ += std::exchange(unitRows_, 0);
  keptBytes_ += std::exchange(unitBytes_, 0);
  // kept_ and outcomes_ grow together, since the rest of the class pairs them by index.
  kept_.push_back(std::move(unit_));
  outcomes_.emplace_back();
  unit_ = {};
  unitWritten_ = false;
}

void UploadStore::UndoUnit() {
  const bool written = unitWritten_;
  unit_ = {};
  unitWritten_ = false;
  unitRows_ = 0;
  unitBytes_ = 0;
  // With a batch writer nothing was sent yet, so forgetting the unit is enough.
  if (written) RedoKeptUnits();
}

// Rolling back gives up the write lock, and another HotSync may store the same records before the
// new transaction begins. The ledger is therefore compared again before the kept units are
// rewritten.
void UploadStore::RedoKeptUnits() {
  RollBack();
  try {
    OpenTransaction();
    DropWhatIsStored();
    for (std::size_t i = 0; i < kept_.size(); ++i) {
      if (!outcomes_[i].refused) writer_.rows->Rewrite(kept_[i]);
    }
  } catch (const ConnectionLost&) {
    // A lost connection is no refusal of the units, so it goes to the caller instead of into the
    // outcomes.
    throw;
  } catch (const Error& failure) {
    // What went in before cannot go in again: none of it stays.
    if (inTransaction_) RollBack();
    for (UnitOutcome& outcome : outcomes_) {
      outcome.refused = true;
      outcome.refusal = failure.description();
    }
  }
}

bool UploadStore::DropWhatIsStored() {
  bool changed = false;
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    UploadUnit& unit = kept_[i];
    FoundStored& found = outcomes_[i].foundStored;
    if (unit.newSession && unit.sessionRecord) {
      if (const auto stored = ledger_.Find(unit.sessionRecord->key)) {
        unit.newSession.reset();
        unit.sessionRecord.reset();
        // Results still left in the unit now go under the session already stored.
        unit.sessionId = *stored;
        ++found.sessions;
        changed = true;
      }
    }
    // Closes the gaps in place, keeping results and records aligned. With four results and the
    // second stored, the third and fourth move to indexes 1 and 2, and left ends at 3.
    std::size_t left = 0;
    for (std::size_t r = 0; r < unit.results.size(); ++r) {
      if (ledger_.Find(unit.resultRecords[r].key)) {
        ++found.results;
        changed = true;
        continue;
      }
      if (left != r) {
        unit.results[left] = std::move(unit.results[r]);
        unit.resultRecords[left] = std::move(unit.resultRecords[r]);
      }
      ++left;
    }
    unit.results.resize(left);
    unit.resultRecords.resize(left);
    // An alarm audit session whose entries are all stored is not needed.
    if (unit.newSession && !unit.sessionRecord && unit.results.empty()) unit.newSession.reset();
  }
  return changed;
}

// Whichever bound is reached first decides, and a bound of 0 is off. The time bound needs an open
// transaction, so it never applies to a batch writer.
bool UploadStore::CommitDue() const {
  const CommitBound& bound = writer_.commitBound;
  if (bound.rows > 0 && keptRows_ >= bound.rows) return true;
  if (bound.bytes > 0 && keptBytes_ >= bound.bytes) return true;
  return bound.held.count() > 0 && inTransaction_ &&
         std::chrono::steady_clock::now() - began_ >= bound.held;
}

std::vector<UnitOutcome> UploadStore::Commit() {
  keptRows_ = 0;
  keptBytes_ = 0;
  if (writer_.batches) return CommitTogether();
  std::vector<UnitOutcome> outcomes = std::move(outcomes_);
  kept_.clear();
  outcomes_.clear();
  // Without a transaction, as after a failed redo, the outcomes still carry the refusals.
  if (!inTransaction_) return outcomes;
  // Cleared before the attempt, so the destructor leaves a failed commit to the handler below.
  inTransaction_ = false;
  try {
    connection_.CommitTrans();
  } catch (...) {
    // A commit that failed may have left the transaction open.
    if (connection_.handle()->InTransaction()) connection_.RollbackTrans();
    throw;
  }
  return outcomes;
}

// Sends the remaining units until a pass meets no refusal. Each further pass has less to send,
// because a unit was refused or stored records were dropped, so the loop ends.
std::vector<UnitOutcome> UploadStore::CommitTogether() {
  for (;;) {
    std::vector<const UploadUnit*> units;
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < kept_.size(); ++i) {
      if (outcomes_[i].refused || kept_[i].Empty()) continue;
      units.push_back(&kept_[i]);
      // Maps the batch's index back to kept_: if unit 0 is already refused, a refusal of batch
      // unit 0 belongs to kept unit 1.
      positions.push_back(i);
    }
    if (units.empty()) break;
    std::optional<UnitRefusal> refusal;
    try {
      refusal = writer_.batches->WriteAndCommit(units);
    } catch (...) {
      kept_.clear();
      outcomes_.clear();
      throw;
    }
    if (!refusal) break;
    if (refusal->ledgerConflict) {
      ledger_.Read(*connection_.handle(), participantCode_, true);
      // When the fresh ledger explains nothing, the unit is refused below; retrying unchanged
      // could repeat forever.
      if (DropWhatIsStored()) continue;
    }
    UnitOutcome& refused = outcomes_[positions[refusal->unit]];
    refused.refused = true;
    refused.refusal = refusal->description;
    refused.refusedTable = refusal->table;
  }
  kept_.clear();
  return std::exchange(outcomes_, {});
}

}  // namespace ardeno::studydb
