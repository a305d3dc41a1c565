// The transformation driver: reads the protocol document, asks the study
// database for the protocol and each questionnaire, gathers the rows of the nine
// handheld tables and writes them out as one document.
#include "transform/protocol_transform.h"

#include <array>

#include "handheld/solvane_util.h"
#include "handheld/table_document.h"
#include "handheld/xml_document.h"
#include "platform/environment.h"
#include "platform/settings.h"
#include "logs/error_handler.h"
#include "logs/logs.h"
#include "transform/alarm_tables.h"
#include "transform/document_values.h"
#include "transform/question_tables.h"
#include "transform/row_text.h"
#include "vocabulary/alert_kinds.h"
#include "vocabulary/handheld_tables.h"

namespace ardeno::transform {

namespace {

// The rows gathered so far, one text per table of the catalogue.
class TableRows {
 public:
  std::string& operator[](Table table) { return rows_[static_cast<std::size_t>(table)]; }

 private:
  std::array<std::string, kHandheldTables.size()> rows_;
};

std::string TableText(Table table, const std::string& rows) {
  const HandheldTable& target = TableOf(table);
  return CreatePalmDBXml(target.name, target.fieldCount, kTableCreatorId, rows);
}

void ShowOk(const std::string& text) { platform::dialogs().Show(text, platform::Buttons::Ok); }

std::string ProtocolTable(SessionState& state, pugi::xml_node protocol) {
  const std::string name = RequiredAttribute(protocol, "name");
  const std::string created = RequiredAttribute(protocol, "datecreated");
  const std::string modified = RequiredAttribute(protocol, "datemodified");
  std::string version = "2.0.0";
  std::string password;
  std::string syncId;
  GetProtocolInfoFromDB(state, name, version, password, syncId);
  if (password == CSolvaneUtil::XmlCDATA("")) {
    password = CSolvaneUtil::XmlCDATA(platform::LoadSettings().wirelessPassword);
  }
  return TableText(Table::Protocol,
                   TableRow({CSolvaneUtil::XmlCDATA(name), EscapeMarkup(version),
                             EscapeMarkup(created), EscapeMarkup(modified), password, syncId}));
}

// The alarm rows of one questionnaire, into the table its alert type names.
// False for a type no table takes.
bool AddAlarmRows(SessionState& state, pugi::xml_node alert, const std::string& questionnaireId,
                  const std::string& wrappedName, TableRows& rows) {
  const std::optional<AlertKind> kind = AlertKindNamed(RequiredAttribute(alert, "type"));
  if (!kind) {
    ShowOk("Error - Alarm type not handled");
    return false;
  }
  const AlertKindInfo& info = InfoOf(*kind);
  std::string& table = rows[info.table];
  switch (*kind) {
    case AlertKind::Scheduled:
    case AlertKind::PerDevice:
      table += FixedAlarmXmlFromDB(state, questionnaireId, state.participantId,
                                   info.studyAlertType);
      break;
    case AlertKind::FixedInterval: table += FixedIntervalXml(alert, questionnaireId); break;
    case AlertKind::RandomInterval: table += RandomIntervalXml(alert, questionnaireId); break;
    case AlertKind::Unprompted: table += UnpromptedXml(alert, questionnaireId, wrappedName); break;
    case AlertKind::Contingent: table += ContingentXml(alert, questionnaireId); break;
  }
  return true;
}

// The rows of one questionnaire in every table. Returns false when the
// questionnaire is not found in the study database or its alert type is not
// known; its alarm, question and response rows are gathered all the same.
bool AddQuestionnaireRows(SessionState& state, pugi::xml_node questionnaire, TableRows& rows) {
  const std::string name = RequiredAttribute(questionnaire, "name");
  const std::string timeout = RequiredAttribute(questionnaire, "timeout");
  const std::string allowGoBack = RequiredAttribute(questionnaire, "allowgoback");
  const pugi::xml_node alert = RequiredChild(questionnaire, "alert");
  const std::string firstItem = RequiredAttribute(alert, "firstItem");

  std::string questionnaireId;
  std::string syncId;
  const bool found = GetQuestionnaireInfoFromDB(state, name, questionnaireId, syncId);
  if (found) {
    rows[Table::Questionnaire] +=
        TableRow({CSolvaneUtil::XmlCDATA(name), EscapeMarkup(questionnaireId),
                  EscapeMarkup(timeout), EscapeMarkup(allowGoBack),
                  CSolvaneUtil::XmlCDATA(firstItem), syncId});
  } else {
    ShowOk("Error in getting Questionnaire Info for " + name + " Output: /QuestionnaireId " +
           questionnaireId + "/SyncId " + syncId);
  }

  const bool alarmHandled =
      AddAlarmRows(state, alert, questionnaireId, CSolvaneUtil::XmlCDATA(name), rows);

  std::string questions;
  std::string responses;
  if (QuestionDbXml(questionnaire.child("items"), questionnaireId, questions, responses)) {
    rows[Table::Question] += questions;
    rows[Table::Response] += responses;
  }
  return found && alarmHandled;
}

}  // namespace

std::string TranformTqvesXml(SessionState& state, const std::string& xmlfileName,
                             const std::string& lsXmlString) {
  return RunWithErrorHandler("TranformTQVesXml:  ", "TransformTqvesXml", std::string(), [&] {
    XmlDocument document;
    if (lsXmlString.empty()) {
      document.LoadFile(xmlfileName);
    } else {
      document.LoadXml(lsXmlString);
    }
    if (document.parseError().errorCode != 0) {
      WriteSyncLogEntry("There was an error parsing incoming XML:15 ", true);
      ShowOk(ParseErrorMessage(document.parseError()));
      return std::string();
    }

    std::string output = "<database>";
    const std::vector<pugi::xml_node> protocols = ElementsByName(document.document(), "protocol");
    if (!protocols.empty()) output += ProtocolTable(state, protocols.front());

    // A questionnaire missing from the study database, an unknown alert type or
    // a builder that lost rows to its error handler spoils the whole result: a
    // protocol is loaded whole or not at all. The other questionnaires are
    // still gone through so that every fault is reported in one HotSync.
    const ReportedFailures builderFailures;
    TableRows rows;
    bool everyQuestionnaireWhole = true;
    for (const pugi::xml_node questionnaire : ElementsByName(document.document(), "questionnaire")) {
      everyQuestionnaireWhole &= AddQuestionnaireRows(state, questionnaire, rows);
    }
    if (!everyQuestionnaireWhole || builderFailures.count() > 0) return std::string();

    for (std::size_t table = static_cast<std::size_t>(Table::Questionnaire);
         table < kHandheldTables.size(); ++table) {
      output += "\r\n" + TableText(static_cast<Table>(table), rows[static_cast<Table>(table)]);
    }
    return output + "\r\n</database>";
  });
}

}  // namespace ardeno::transform
