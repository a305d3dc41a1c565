// The session import.
#include "upload/session_import.h"

#include <cstdio>

#include "platform/environment.h"
#include "studydb/recordset.h"
#include "studydb/sql_routines.h"
#include "studydb/utc_time.h"
#include "logs/error_handler.h"
#include "upload/answer_import.h"
#include "upload/exported_record.h"
#include "upload/import_logs.h"
#include "upload/study_rows.h"
#include "upload/uploaded_records.h"

namespace ardeno {

namespace {

// "yyyymmddhhnnss"
std::string SessionUniqueName(DesktopDateTime when) {
  const CalendarTime t = ToCalendar(when);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

class SessionImport {
 public:
  SessionImport(SessionState& state, const AnswerDocument& answers, std::int64_t protocolId)
      : state_(state), answers_(answers), protocolId_(protocolId) {
    OpenEmptySessionSet(sessions_, *state_.connection);
  }

  bool Run(const std::string& sessionDocument) {
    try {
      marker_ = 0;
      XmlDocument document;
      if (!document.LoadXml(sessionDocument)) {
        const bool empty = ReportUnreadDocument(document.parseError(), sessionDocument,
                                                "No Sessions data to upload", 13);
        sessions_.Close();
        return empty;
      }
      marker_ = 1;
      const std::vector<pugi::xml_node> records = RecordsOf(document);
      if (!records.empty()) marker_ = 3;
      for (const pugi::xml_node record : records) {
        ImportSession(record);
        marker_ = 9;
      }
      marker_ = 5;
      if (uploaded_.count() > 0) uploaded_.ClearDirtyFlags(state_.util());
      marker_ = 7;
      sessions_.Close();
      return true;
    } catch (const std::exception& failure) {
      const std::string description = DescriptionOf(failure);
      ReportRunTimeError("TransformSessionXmlToDB: Error " + description + "liLoc:" +
                             std::to_string(marker_),
                         description, "TransformSessionXmlToDB");
      uploaded_.ClearDirtyFlags(state_.util());
      return false;
    }
  }

 private:
  void ImportSession(pugi::xml_node record) {
    const std::string sessionKey = FieldOf(record, 1);
    const DesktopDateTime beginTime = state_.util().PalmTimeToVBDate(FieldOf(record, 2));
    const std::string uniqueName = SessionUniqueName(beginTime);
    marker_ = 4;
    const std::string questionnaire = FieldOf(record, 3);
    const std::string syncId = FieldOf(record, 5);  // already without blanks around it

    std::string name = studydb::GetSqlResult(
        *state_.connection, "SELECT Name FROM tbl_Questionnaire WHERE SyncId = ?", {syncId});
    marker_ = 5;
    if (name.empty()) name = "QuestionnaireId: " + questionnaire;
    marker_ = 6;
    const std::string questionnaireId = studydb::GetSqlResult(
        *state_.connection, "SELECT QuestionnaireId FROM tbl_Questionnaire WHERE SyncId = ?",
        {syncId});
    if (questionnaireId.empty()) {
      platform::dialogs().Show("Questionnaire " + questionnaire +
                                   " not found in this Ardeno Desktop.  It is possible this "
                                   "questionnaire was loaded with another copy of Ardeno "
                                   "Desktop. SyncId: " +
                                   syncId,
                               platform::Buttons::Ok);
      return;
    }

    const std::int32_t recordId = RecordIdOf(record);
    marker_ = 7;
    DeviceSessionRow row;
    row.protocolId = protocolId_;
    row.uniqueName = uniqueName;
    row.beginTime = studydb::DateTime{beginTime};
    row.endTime = row.beginTime;
    row.participantCode = state_.participantCode;
    row.sourceQuestionnaire = name;
    row.sourceAccount = state_.accountName;
    row.lastServerUpdateTime = studydb::LocalNowPlusBias(state_.zoneBias);
    const std::int64_t sessionId = AddDeviceSession(sessions_, row);
    marker_ = 8;

    if (sessionId < 1) {
      platform::dialogs().Show("Error getting inserted session Id for " + uniqueName,
                               platform::Buttons::Ok);
    } else if (TransformResponseXmlToDB(state_, answers_, sessionKey, sessionId)) {
      uploaded_.Add(recordId);
    }
  }

  SessionState& state_;
  const AnswerDocument& answers_;
  std::int64_t protocolId_;
  studydb::Recordset sessions_;
  UploadedRecords uploaded_{"Session-Tqvs"};
  std::int16_t marker_ = 0;
};

}  // namespace

bool TransformSessionXmlToDB(SessionState& state, const std::string& sessionDocument,
                             const AnswerDocument& answers, std::int64_t protocolId) {
  return SessionImport(state, answers, protocolId).Run(sessionDocument);
}

}  // namespace ardeno
