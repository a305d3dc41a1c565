// The study database rows of the protocol and of each questionnaire that the
// protocol and questionnaire tables carry.
#include "handheld/solvane_util.h"
#include "platform/environment.h"
#include "studydb/participant_lookups.h"
#include "studydb/recordset.h"
#include "logs/error_handler.h"
#include "transform/protocol_transform.h"
#include "transform/study_connection.h"
#include "transform/text_values.h"

namespace ardeno::transform {

// Fetches study database rows through the run's connection and hands their columns back through
// reference parameters. Both lookups trim the name and bind it as a query parameter, and both wrap
// the sync id so that it can go into a table row as it stands. They differ on failure: the
// protocol lookup lets errors out to its caller, the questionnaire lookup runs inside the error
// handler and answers false.
void GetProtocolInfoFromDB(SessionState& state, const std::string& protocolName,
                           std::string& version, std::string& password, std::string& syncid) {
  studydb::Recordset protocol;
  protocol.Open(StudyDatabase(state),
                "SELECT Name, Version, DateCreated, DateModified, WirelessPassword, SyncId "
                "FROM tbl_Protocol WHERE Name = ?",
                {TrimBlanks(protocolName)});
  if (protocol.RecordCount() > 0) {
    // Version stays bare because ProtocolTable escapes it; the other two arrive wrapped and must
    // not be escaped again.
    version = protocol.Field("Version").ToText();
    password = CSolvaneUtil::XmlCDATA(protocol.Field("WirelessPassword").ToText());
    syncid = CSolvaneUtil::XmlCDATA(protocol.Field("SyncId").ToText());
  }
}

bool GetQuestionnaireInfoFromDB(SessionState& state, const std::string& QuestionnaireName2,
                                std::string& QuestionnaireId, std::string& syncid) {
  const std::string name = TrimBlanks(QuestionnaireName2);
  return RunWithErrorHandler(
      "GetQuestionnaireInfoFromDb for " + name + " Error - ", "GetQuestionnaireInfoFromDb", false,
      [&] {
        studydb::Connection& database = StudyDatabase(state);
        const std::string protocolId = studydb::GetProtocolIdByUser(database, state.participantCode);
        // Leaves before IdFromText, which throws on the empty text.
        if (protocolId.empty()) return false;
        studydb::Recordset questionnaire;
        questionnaire.Open(
            database,
            "SELECT q.Name, q.QuestionnaireId, TimeoutMinutes, q.AllowGoBack, i.Code, q.SyncId "
            "FROM tbl_Questionnaire AS q INNER JOIN tbl_Item AS i "
            "ON i.questionnaireId = q.QuestionnaireId "
            "WHERE q.ProtocolID = ? AND i.FirstQuestion = ? AND q.Name = ?",
            {IdFromText(protocolId), true, name});
        if (questionnaire.RecordCount() == 0) {
          platform::dialogs().Show("Assigned Questionnaire may not have the first question set properly ",
                                   platform::Buttons::Ok);
          return false;
        }
        // Both outputs are written only from here on, so the earlier false returns leave the
        // caller's values alone.
        QuestionnaireId = questionnaire.Field("QuestionnaireId").ToText();
        syncid = CSolvaneUtil::XmlCDATA(questionnaire.Field("SyncId").ToText());
        return true;
      });
}

}  // namespace ardeno::transform
