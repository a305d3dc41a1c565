// The answer import of one session.
#include "upload/answer_import.h"

#include <algorithm>

#include "handheld/conversion_utility.h"
#include "handheld/diary_databases.h"
#include "logs/error_handler.h"
#include "logs/logs.h"
#include "platform/text_trim.h"
#include "studydb/database_handle.h"
#include "studydb/utc_time.h"

namespace ardeno {

namespace {

// Turns the handheld's answer records into result rows, one unit of the upload batch at a time.
// For a session's answers, each record's ledger key is looked up first: a record already stored is
// only noted, a new one is built into a row, checked for shortened texts and added. The caller
// must have begun the unit and named its session, and it keeps or undoes the unit by the returned
// value. Answers without a session get a unit of their own, in which nothing new is stored.
constexpr const char* kRoutine = "TransformResponseXmlToDB";

// The row names no session: the batch stores it under the session of the open unit.
studydb::ResultRow AnswerRow(SessionState& state, const ModifiedRecord& record) {
  studydb::ResultRow row;
  row.resultTime = studydb::DateTime{state.util().PalmTimeToVBDate(record.fields.time)};
  row.item = TrimWhiteSpace(record.fields.f4);
  row.result = TrimWhiteSpace(record.fields.f5);
  row.lastServerUpdateTime = studydb::LocalNowPlusBias(state.zoneBias);
  return row;
}

// The answer record's three texts (after its key and time) as the handheld holds
// them, in characters (the handheld's code page has one byte a character).
std::vector<std::size_t> StoredTextLengths(const platform::Bytes& bytes) {
  // After the six bytes of key and time come texts that each end in a zero byte. The bytes "ab",
  // 0, 0, "c" after them give the lengths 2, 0 and 1. A record that ends early gives fewer than
  // three lengths.
  std::vector<std::size_t> lengths;
  // The smaller of 6 and the size keeps the iterator inside a record shorter than its key and
  // time.
  auto at = bytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(6, bytes.size()));
  while (lengths.size() < 3 && at != bytes.end()) {
    const auto end = std::find(at, bytes.end(), std::uint8_t{0});
    lengths.push_back(static_cast<std::size_t>(end - at));
    // A last text without its zero byte ends with the record, and stepping past the end is
    // avoided.
    at = end == bytes.end() ? end : end + 1;
  }
  return lengths;
}

// The sync log names each text the record reader shortened to its longest.
void LogShortenedTexts(const ModifiedRecord& answer, const studydb::ResultRow& row) {
  const std::vector<std::size_t> lengths = StoredTextLengths(answer.bytes);
  static const char* const kWhat[] = {"The first text", "The item name", "The answer"};
  for (std::size_t field = 0; field < lengths.size(); ++field) {
    if (lengths[field] <= kMaxRecordText) continue;
    WriteSyncLogEntry(std::string(kWhat[field]) + " of answer record " +
                          std::to_string(answer.uniqueId) + " (item " + row.item + ") has " +
                          std::to_string(lengths[field]) + " characters; the first " +
                          std::to_string(kMaxRecordText) + " are stored",
                      false);
  }
}

}  // namespace

bool TransformResponseXmlToDB(SessionState& state, UploadBatch& batch,
                              const std::vector<const ModifiedRecord*>& answers) {
  try {
    for (const ModifiedRecord* answer : answers) {
      const studydb::LedgerKey key = batch.KeyOf(*answer, kAnswerDatabase);
      if (batch.FindStored(key)) {
        batch.FoundStored(RecordKind::Answer, key);
        continue;
      }
      studydb::ResultRow row = AnswerRow(state, *answer);
      // Must come before the row is moved into the batch, because the log text uses row.item.
      LogShortenedTexts(*answer, row);
      batch.AddResult(std::move(row), key);
    }
    return true;
  } catch (const studydb::ConnectionLost&) {
    // Passed on as it is: a False would make the session import undo this unit and go on with the
    // next session.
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
      // Not noted in the unit, so its id never reaches the flag clearing and the record stays
      // dirty.
      left = true;
    }
  }
  // Kept even when some answers are left, so that the flags of those found stored are cleared at
  // the commit.
  batch.KeepUnit();
  if (left) batch.LeaveFor("answers whose session is not among the handheld's new sessions");
}

}  // namespace ardeno
