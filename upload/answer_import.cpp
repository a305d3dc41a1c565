// The answer import of one session.
#include "upload/answer_import.h"

#include "handheld/diary_databases.h"
#include "logs/error_handler.h"
#include "platform/text_trim.h"
#include "studydb/database_handle.h"
#include "studydb/utc_time.h"

namespace ardeno {

namespace {

// Stores answer records as result rows, and settles those that have no session to go under.
// TransformResponseXmlToDB adds each answer not yet in the ledger but neither opens, keeps nor
// undoes a unit, so after a false result the rows added before the failure are left to the caller.
// SettleAnswersWithoutSession opens and keeps a unit of its own and adds no rows in it.
constexpr const char* kRoutine = "TransformResponseXmlToDB";

studydb::ResultRow AnswerRow(SessionState& state, const ModifiedRecord& record) {
  studydb::ResultRow row;
  row.resultTime = studydb::DateTime{state.util().PalmTimeToVBDate(record.fields.time)};
  row.item = TrimWhiteSpace(record.fields.f4);
  row.result = TrimWhiteSpace(record.fields.f5);
  row.lastServerUpdateTime = studydb::LocalNowPlusBias(state.zoneBias);
  return row;
}

}  // namespace

bool TransformResponseXmlToDB(SessionState& state, UploadBatch& batch,
                              const std::vector<const ModifiedRecord*>& answers) {
  try {
    for (const ModifiedRecord* answer : answers) {
      const studydb::LedgerKey key = batch.KeyOf(*answer, kAnswerDatabase);
      if (batch.FindStored(key)) {
        // Stored by an earlier pass: the batch is told, and no second row is added.
        batch.FoundStored(RecordKind::Answer, key);
        continue;
      }
      batch.AddResult(AnswerRow(state, *answer), key);
    }
    return true;
  } catch (const studydb::ConnectionLost&) {
    throw;
  } catch (const std::exception& failure) {
    const std::string description = DescriptionOf(failure);
    ReportRunTimeError(std::string(kRoutine) + ":  " + description, description, kRoutine);
    return false;
  }
}

void SettleAnswersWithoutSession(UploadBatch& batch,
                                 const std::vector<const ModifiedRecord*>& answers) {
  if (answers.empty()) return;
  batch.BeginUnit(RecordKind::Answer);
  bool left = false;
  for (const ModifiedRecord* answer : answers) {
    const studydb::LedgerKey key = batch.KeyOf(*answer, kAnswerDatabase);
    if (batch.FindStored(key)) {
      batch.FoundStored(RecordKind::Answer, key);
    } else {
      // Without a session the answer cannot be stored, so it is only remembered here.
      left = true;
    }
  }
  batch.KeepUnit();
  // Given once after the unit is kept, however many answers were left over.
  if (left) batch.LeaveFor("answers whose session is not among the handheld's new sessions");
}

}  // namespace ardeno
