// Checking a protocol document against the study database.
#include "tools/check/protocol_document_check.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <vector>
#include <string_view>

#include "platform/text_trim.h"
#include "studydb/recordset.h"
#include "tools/check/protocol_items_check.h"
#include "tools/check/protocol_names_check.h"
#include "tools/common/protocol_catalogue.h"
#include "vocabulary/alert_kinds.h"

namespace ardeno::tools {

namespace {


// Checks a protocol document in stages, each resting on the one before. CheckShape loads and
// parses it and hands back its questionnaire elements; without them the rest is skipped. Each
// questionnaire is then judged by itself and, when there is a database, against its row, its first
// item and its alarm times there. Items and record sizes of the whole document come last.
// CheckProtocolDocument runs all of this, while CheckProtocolDocumentAlone leaves out the steps
// that query the database. Results go to the caller's CheckList.
std::string QuestionnaireLabel(pugi::xml_node element) {
  return "questionnaire \"" + TrimBlanks(element.attribute("name").value()) + "\"";
}

void CheckQuestionnaireAlone(CheckList& list, pugi::xml_node element) {
  const std::string label = QuestionnaireLabel(element);
  // pugixml returns an empty node for a missing child, and an empty node gives empty attribute
  // texts, so the lines here need no test of their own before the Expect.
  const pugi::xml_node alert = element.child("alert");
  const std::string type = alert.attribute("type").value();
  if (list.Expect(alert && element.child("items"), label + " has an alert and items",
                  "give the questionnaire element an <alert type=... firstItem=...> and an "
                  "<items> child")) {
    // Asked only once the alert and items are there, so that a missing alert is not reported a
    // second time as an unknown type.
    list.Expect(AlertKindNamed(type).has_value(), label + " alert type \"" + type + "\" is known",
                "use one of " + AlertKindNames() + " (exact, lower case)");
  }
}

// One tbl_Alert row with the number of its alarm times. participant stays empty where the row's
// ParticipantId is null, and an empty one equals no participant's id.
struct Alert {
  std::int64_t id = 0;
  std::optional<std::int64_t> participant;
  std::int64_t times = 0;
};

// Each participant gets the alarm times of their own alert of the kind, else
// those of whichever alert of the kind the database returns first; so every
// alert that may be picked needs times.
void CheckAlarmTimes(CheckList& list, studydb::Connection& connection, const std::string& label,
                     std::int64_t questionnaireId, const std::string& alertType,
                     const std::vector<CheckedParticipant>& participants) {
  studydb::Recordset rows;
  // The times are counted in a subquery so that an alert without any still comes back, with 0. An
  // inner join would drop exactly the rows this check looks for.
  rows.Open(connection,
            "SELECT a.AlertId, a.ParticipantId, (SELECT count(*) FROM tbl_AlertTime t WHERE "
            "t.AlertId = a.AlertId) FROM tbl_Alert a WHERE a.QuestionnaireId = ? AND a.Type = ?",
            {questionnaireId, alertType});
  std::vector<Alert> alerts;
  for (; !rows.Eof(); rows.MoveNext()) {
    Alert alert{rows.Field(0).AsInteger(), std::nullopt, rows.Field(2).AsInteger()};
    if (!rows.Field(1).IsNull()) alert.participant = rows.Field(1).AsInteger();
    alerts.push_back(alert);
  }
  std::string without;
  for (const CheckedParticipant& p : participants) {
    // One alert of their own is enough to set aside all the others for this participant.
    const bool own = std::any_of(alerts.begin(), alerts.end(),
                                 [&](const Alert& a) { return a.participant == p.id; });
    // Starts false, so a participant for whom no alert is found at all is reported too.
    bool prompted = false;
    for (const Alert& a : alerts) {
      if (own && a.participant != p.id) continue;
      // One alert without times outweighs those that have some. Say participant 7 has an alert
      // with 2 times and a shared alert has none: 7 passes on their own alert, but participant 8,
      // who has none, may be given either, so the shared one makes 8 fail.
      if (a.times == 0) {
        prompted = false;
        break;
      }
      prompted = true;
    }
    if (!prompted) without += (without.empty() ? "" : ", ") + p.code;
  }
  list.Expect(without.empty(), label + " has alarm times (tbl_Alert Type '" + alertType +
                                   "' with tbl_AlertTime rows) for every participant",
              "participants " + without +
                  " would never be prompted: add a tbl_Alert row (QuestionnaireId = " +
                  std::to_string(questionnaireId) + ", Type = '" + alertType +
                  "', the day columns) and its tbl_AlertTime rows (AlertId, AlertTime "
                  "'HH:MM:SS'), or give each such alert at least one time");
}

void CheckQuestionnaire(CheckList& list, studydb::Connection& connection, pugi::xml_node element,
                        std::int64_t protocolId,
                        const std::vector<CheckedParticipant>& participants) {
  // Trimmed on this side for the query. The alert type below is left as written, because alert
  // kinds are matched exactly and a stray blank makes one unknown.
  const std::string name = TrimBlanks(element.attribute("name").value());
  const std::string label = QuestionnaireLabel(element);
  const pugi::xml_node alert = element.child("alert");
  const std::string type = alert.attribute("type").value();
  const std::string firstItem = alert.attribute("firstItem").value();
  CheckQuestionnaireAlone(list, element);

  studydb::Recordset questionnaire;
  questionnaire.Open(connection,
                     "SELECT QuestionnaireId, Name FROM tbl_Questionnaire WHERE ProtocolID = ? "
                     "AND Name = ?",
                     {protocolId, name});
  // Without this row there is no QuestionnaireId, and the queries below have nothing to ask for.
  if (!list.Expect(questionnaire.RecordCount() > 0,
                   label + " is in tbl_Questionnaire of protocol " + std::to_string(protocolId),
                   "add it (INSERT INTO tbl_Questionnaire (ProtocolID, Name, TimeoutMinutes, "
                   "AllowGoBack, SyncId) ...) or correct the name in the database or the "
                   ".tqv so both read the same")) {
    return;
  }
  const std::int64_t questionnaireId = questionnaire.Field(0).AsInteger();
  // The database's own spelling is passed on, since a name can match in the query and still differ
  // in case.
  CheckQuestionnaireNameCase(list, name, TrimBlanks(questionnaire.Field(1).ToText()),
                             questionnaireId);
  studydb::Recordset first;
  // Both conditions must hold for the same row: an item with this code but no flag does not count,
  // nor does a flagged item with another code.
  first.Open(connection,
             "SELECT Code FROM tbl_Item WHERE questionnaireId = ? AND FirstQuestion <> 0 AND "
             "Code = ?",
             {questionnaireId, firstItem});
  list.Expect(first.RecordCount() > 0,
              label + " first item \"" + firstItem + "\" is flagged FirstQuestion in tbl_Item",
              "INSERT INTO tbl_Item (questionnaireId, Code, FirstQuestion) VALUES (" +
                  std::to_string(questionnaireId) + ", " + SqlLiteral(firstItem) +
                  ", 1), or make the alert's firstItem name the flagged item");
  const std::optional<AlertKind> kind = AlertKindNamed(type);
  // Only kinds that take their times from the study database are looked up there; those with
  // parameters in the document are checked by CheckProtocolItems. An unknown kind has already
  // failed above.
  if (kind && InfoOf(*kind).times == AlarmTimes::StudyDatabase) {
    CheckAlarmTimes(list, connection, label, questionnaireId, InfoOf(*kind).studyAlertType,
                    participants);
  }
}

}  // namespace

DocumentProblem FindDocumentProblem(const std::string& path, XmlDocument& document) {
  // Asked before parsing, because errno gives the system's reason right after a failed access,
  // while the code below can only report where the parser stopped.
  if (::access(path.c_str(), R_OK) != 0) {
    return {true, path + " cannot be read: " + std::strerror(errno)};
  }
  // An empty text is how callers recognise success.
  if (document.LoadFile(path)) return {};
  const XmlParseError& error = document.parseError();
  return {false, path + " line " + std::to_string(error.line) + ", column " +
                     std::to_string(error.linePosition) + ": " + error.reason};
}

namespace {

// The document, when it could be read and parsed, after the checks of its shape.
std::optional<std::vector<pugi::xml_node>> CheckShape(CheckList& list, XmlDocument& document,
                                                      const std::string& path) {
  const DocumentProblem problem = FindDocumentProblem(path, document);
  if (!problem.text.empty()) {
    list.Fail(problem.text, problem.unreadable
                                ? "let the user who runs ardeno hotsync read it (chmod 644)"
                                : "correct the document there (see docs/protocol-format.md)");
    // Empty only when the document could not be loaded. One that parses but has no questionnaires
    // fails the item below and returns an empty vector, so the callers still run their remaining
    // checks.
    return std::nullopt;
  }
  list.Pass(path + " is a well-formed XML document");
  auto questionnaires = ElementsByName(document.document(), "questionnaire");
  list.Expect(!ElementsByName(document.document(), "protocol").empty() && !questionnaires.empty(),
              path + " has a protocol element with questionnaires",
              "write <protocol name=... datecreated=... datemodified=...> with <questionnaire> "
              "children (see docs/protocol-format.md)");
  return questionnaires;
}

// The HotSync refuses a protocol with a row no handheld record holds; this
// says so before any HotSync does.
void CheckRecordSizes(CheckList& list, const std::string& path) {
  // Reads the file again by its path, so it belongs after CheckShape has found the document
  // readable and well-formed.
  const ProtocolCatalogue catalogue = ReadProtocolCatalogue(path);
  for (const std::string& oversized : catalogue.oversizedRows) {
    // Each oversized row is a failure of its own, whereas a document without any gets a single
    // pass.
    list.Fail(oversized, "shorten the text of that item or answer");
  }
  if (catalogue.oversizedRows.empty()) {
    list.Pass("every question and answer of " + path + " fits a handheld record");
  }
}

}  // namespace

void CheckProtocolDocument(CheckList& list, studydb::Connection& connection,
                           const std::string& path, std::int64_t protocolId,
                           const std::vector<CheckedParticipant>& participants) {
  // Owned here because the nodes CheckShape returns are handles into this document and are valid
  // only while it lives.
  XmlDocument document;
  const auto questionnaires = CheckShape(list, document, path);
  if (!questionnaires) return;
  CheckProtocolRow(list, connection, document.document(), protocolId);
  for (const pugi::xml_node& element : *questionnaires) {
    CheckQuestionnaire(list, connection, element, protocolId, participants);
  }
  CheckProtocolItems(list, document.document());
  CheckRecordSizes(list, path);
}

void CheckProtocolDocumentAlone(CheckList& list, const std::string& path) {
  XmlDocument document;
  const auto questionnaires = CheckShape(list, document, path);
  if (!questionnaires) return;
  for (const pugi::xml_node& element : *questionnaires) CheckQuestionnaireAlone(list, element);
  CheckProtocolItems(list, document.document());
  CheckRecordSizes(list, path);
}

}  // namespace ardeno::tools
