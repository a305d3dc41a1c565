// The upload's unit of work and its commits.
#include "upload/upload_batch.h"

#include <algorithm>
#include <limits>

#include "handheld/diary_databases.h"
#include "platform/kill_point.h"
#include "studydb/connection.h"
#include "studydb/utc_time.h"
#include "upload/record_digest.h"

namespace ardeno {

namespace {

// The flag-clearing routine counts in 16 bits: long lists go in parts.
void ClearDirtyFlags(CSolvaneUtil& util, const std::vector<std::int32_t>& ids,
                     const std::string& dbname) {
  constexpr std::size_t kPart = std::numeric_limits<std::int16_t>::max();
  for (std::size_t from = 0; from < ids.size(); from += kPart) {
    const std::size_t count = std::min(kPart, ids.size() - from);
    const std::vector<std::int32_t> part(ids.begin() + static_cast<std::ptrdiff_t>(from),
                                         ids.begin() + static_cast<std::ptrdiff_t>(from + count));
    util.DirtyBitOffRecsFromList(part, dbname, static_cast<std::int16_t>(count));
  }
}

void Append(std::vector<std::int32_t>& to, std::vector<std::int32_t>&& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

void UploadBatch::Pending::Take(Pending&& unit) {
  Append(sessionIds, std::move(unit.sessionIds));
  Append(answerIds, std::move(unit.answerIds));
  stored += unit.stored;
  alreadyStored += unit.alreadyStored;
  unit = {};
}

UploadBatch::UploadBatch(SessionState& state, UploadTally& tally)
    : state_(state), tally_(tally), store_(*state.connection) {}

studydb::LedgerKey UploadBatch::KeyOf(const ModifiedRecord& record,
                                      const std::string& dbname) const {
  return {state_.participantCode, dbname, record.uniqueId, RecordDigest(record.bytes)};
}

std::optional<std::int64_t> UploadBatch::FindStored(const studydb::LedgerKey& key) {
  return store_.FindInLedger(key);
}

void UploadBatch::BeginUnit() {
  unit_ = {};
  store_.BeginUnit();
}

void UploadBatch::Note(RecordKind kind, const studydb::LedgerKey& key, bool stored) {
  const auto id = static_cast<std::int32_t>(key.uniqueId);
  (key.handheldDatabase == kSessionDatabase ? unit_.sessionIds : unit_.answerIds).push_back(id);
  ++(stored ? unit_.stored : unit_.alreadyStored).of(kind);
}

void UploadBatch::Stored(RecordKind kind, const studydb::LedgerKey& key, std::int64_t sessionId) {
  store_.AddToLedger(key, sessionId, studydb::LocalNowPlusBias(state_.zoneBias));
  Note(kind, key, true);
  platform::PassKillPoint("record stored");
}

void UploadBatch::FoundStored(RecordKind kind, const studydb::LedgerKey& key) {
  Note(kind, key, false);
}

void UploadBatch::KeepUnit() {
  store_.KeepUnit();
  kept_.Take(std::move(unit_));
  platform::PassKillPoint("unit kept");
  if (kept_.Records() >= kRecordsPerCommit) Commit();
}

void UploadBatch::UndoUnit() {
  unit_ = {};
  store_.UndoUnit();
}

void UploadBatch::Commit() {
  Pending committed = std::move(kept_);
  kept_ = {};
  platform::PassKillPoint("before commit");
  store_.Commit();
  platform::PassKillPoint("after commit");
  // Answers first: a session still dirty brings its answers' flags along next time.
  ClearDirtyFlags(state_.util(), committed.answerIds, kAnswerDatabase);
  platform::PassKillPoint("answer flags cleared");
  ClearDirtyFlags(state_.util(), committed.sessionIds, kSessionDatabase);
  platform::PassKillPoint("session flags cleared");
  tally_.stored += committed.stored;
  tally_.alreadyStored += committed.alreadyStored;
}

}  // namespace ardeno
