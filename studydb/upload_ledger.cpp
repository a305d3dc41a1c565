// The participant's upload ledger in memory.
#include "studydb/upload_ledger.h"

#include <algorithm>

namespace ardeno::studydb {

namespace {

// Mirrors one participant's ledger in a hash map that Find searches without a query. Read fetches
// the entries above lastRead_ and merges them in, reusing its prepared statement. The map's key
// leaves out the participant, so one object must serve one participant.
constexpr const char* kReadLedger =
    "SELECT LedgerId, HandheldDatabase, RecordUniqueId, RecordDigest, SessionID "
    "FROM tbl_UploadLedger WHERE ParticipantCode = ? AND LedgerId > ?";

// The separators keep neighbouring fields apart: id 12 with digest "3a" and id 1 with digest "23a"
// would otherwise share a slot.
std::string Slot(const std::string& handheldDatabase, std::int64_t uniqueId,
                 const std::string& digest) {
  return handheldDatabase + '\n' + std::to_string(uniqueId) + '\n' + digest;
}

}  // namespace

std::optional<std::int64_t> UploadLedger::Find(const LedgerKey& key) const {
  const auto found = sessions_.find(Slot(key.handheldDatabase, key.uniqueId, key.digest));
  if (found == sessions_.end()) return std::nullopt;
  return found->second;
}

void UploadLedger::Read(DatabaseHandle& handle, const std::string& participantCode, bool again) {
  if (again) lastRead_ = 0;
  const Parameters values{participantCode, lastRead_};
  // The statement stays on the handle of the first call; later calls do not use theirs.
  if (statement_) {
    statement_->Rebind(values);
  } else {
    statement_ = std::make_unique<Statement>(handle, kReadLedger, values);
  }
  while (statement_->Step()) {
    // The query sets no order, so the last row need not have the highest id.
    lastRead_ = std::max(lastRead_, statement_->ColumnValue(0).AsInteger());
    sessions_[Slot(statement_->ColumnValue(1).ToText(), statement_->ColumnValue(2).AsInteger(),
                   statement_->ColumnValue(3).ToText())] = statement_->ColumnValue(4).AsInteger();
  }
  statement_->Reset();
}

}  // namespace ardeno::studydb
