// The answer import of one session.
#include "upload/answer_import.h"

#include "studydb/recordset.h"
#include "studydb/utc_time.h"
#include "logs/error_handler.h"
#include "upload/exported_record.h"
#include "upload/import_logs.h"
#include "upload/study_rows.h"
#include "upload/uploaded_records.h"

namespace ardeno {

namespace {

constexpr const char* kRoutine = "TransformResponseXmlToDB";

ResultRow AnswerRow(SessionState& state, pugi::xml_node record, std::int64_t sessionId) {
  ResultRow row;
  row.sessionId = sessionId;
  row.resultTime = studydb::DateTime{state.util().PalmTimeToVBDate(FieldOf(record, 2))};
  row.item = FieldOf(record, 4);
  row.result = FieldOf(record, 5);
  row.lastServerUpdateTime = studydb::LocalNowPlusBias(state.zoneBias);
  return row;
}

}  // namespace

bool TransformResponseXmlToDB(SessionState& state, const AnswerDocument& answers,
                              const std::string& sessionKey, std::int64_t sessionId) {
  UploadedRecords uploaded("Answer-Tqvs");
  studydb::Connection connection;
  studydb::Recordset results;
  try {
    OpenPrivateConnection(connection, state.debugMode);
    OpenEmptyResultSet(results, connection);

    bool examined = true;
    if (answers.parseError().errorCode != 0) {
      examined = ReportUnreadDocument(answers.parseError(), answers.text(),
                                      "No Responses to upload", 12);
    } else if (!answers.records().empty()) {
      for (const pugi::xml_node record : answers.RecordsOfSession(sessionKey)) {
        const ResultRow row = AnswerRow(state, record, sessionId);
        const std::int32_t recordId = RecordIdOf(record);
        AddResult(results, row);
        uploaded.Add(recordId);
      }
      // The scan in document order meets the record without a session key after these.
      if (answers.keyFailure()) throw *answers.keyFailure();
    }

    if (uploaded.count() > 0) uploaded.ClearDirtyFlags(state.util());
    results.Close();
    connection.Close();
    return examined;
  } catch (const std::exception& failure) {
    if (uploaded.count() > 0) uploaded.ClearDirtyFlags(state.util());
    results.Close();
    connection.Close();
    const std::string description = DescriptionOf(failure);
    ReportRunTimeError(std::string(kRoutine) + ":  " + description, description, kRoutine);
    return false;
  }
}

}  // namespace ardeno
