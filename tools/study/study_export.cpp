// The study workbook from the study database and the protocol document.
#include "tools/study/study_export.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "handheld/xml_document.h"
#include "platform/ascii_case.h"
#include "platform/error.h"
#include "platform/text_trim.h"
#include "studydb/participant_zone.h"
#include "studydb/recordset.h"
#include "tools/study/alarm_export.h"
#include "tools/study/export_problems.h"
#include "tools/study/survey_export.h"
#include "tools/study/stored_values.h"
#include "tools/study/workbook_rows.h"
#include "transform/protocol_document_path.h"

namespace ardeno::tools {

namespace {

// Joins the study database and the protocol document into one workbook. ExportStudy first finds
// the single protocol row, makes the document's path from its account and name, and then walks the
// document's questionnaires, pairing each with its database row by name. What leaves nothing to
// read, such as no protocol or no document, throws at once. Disagreements between the two sources
// go into one shared problem list instead, so that a single run can name them together before the
// workbook is handed back.
struct StudyProtocol {
  std::int64_t id = 0;
  std::string name, version, syncId, wirelessPassword, account;
};

// The left join keeps a protocol whose account row is missing, so it still counts towards the one
// that is allowed.
StudyProtocol TheOneProtocol(studydb::Connection& connection) {
  studydb::Recordset rows;
  rows.Open(connection,
            "SELECT p.ProtocolId, p.Name, p.Version, p.SyncId, p.WirelessPassword, a.Name "
            "FROM tbl_Protocol p LEFT JOIN tbl_Account a ON a.AccountId = p.AccountId "
            "ORDER BY p.ProtocolId");
  if (rows.RecordCount() == 0) {
    throw Error(kErrRunTime, "the study database holds no protocol (tbl_Protocol is empty): "
                             "there is no study to export");
  }
  // All rows are read before they are counted, because the refusal below names every protocol
  // found.
  std::vector<StudyProtocol> protocols;
  for (; !rows.Eof(); rows.MoveNext()) {
    protocols.push_back({rows.Field(0).AsInteger(), StoredText(rows.Field(1)),
                         StoredText(rows.Field(2)), StoredText(rows.Field(3)),
                         StoredText(rows.Field(4)), StoredText(rows.Field(5))});
  }
  if (protocols.size() > 1) {
    std::string names;
    for (const StudyProtocol& p : protocols) {
      // The separator depends on whether names is still empty: protocols A and B give "A" first
      // and then "A", "B".
      names += (names.empty() ? "\"" : ", \"") + p.name + "\"";
    }
    throw Error(kErrRunTime, "the study database holds " + std::to_string(protocols.size()) +
                                 " protocols (" + names +
                                 "), and a workbook describes the study of one");
  }
  // Exactly one element is left here: none and several have both thrown above.
  return protocols.front();
}

// The returned node is only a handle into document, so the caller owns the document and must keep
// it alive as long as the element is used.
pugi::xml_node ProtocolElement(XmlDocument& document, const std::string& path) {
  // Tested ahead of loading so that an absent file gets a message with its fix and not a parse
  // error.
  if (!std::filesystem::is_regular_file(path)) {
    throw Error(kErrRunTime, "no protocol document " + path +
                                 ": the workbook takes the items from it (fix: put the "
                                 "study's .tqv file in Backup/)");
  }
  if (!document.LoadFile(path)) {
    throw Error(kErrRunTime, path + " cannot be read: " + ParseErrorMessage(document.parseError()));
  }
  const std::vector<pugi::xml_node> protocols = ElementsByName(document.root(), "protocol");
  if (protocols.empty()) throw Error(kErrRunTime, path + " holds no <protocol> element");
  // Should the document hold several protocol elements, the first one is taken.
  return protocols.front();
}

// A database row with a mark for the document's side. It shares its name with the struct in
// study_definition.h; including that header here would make the name ambiguous in ExportStudy.
struct StudyQuestionnaire {
  std::int64_t id = 0;
  std::string name, syncId;
  bool inDocument = false;
};

std::vector<StudyQuestionnaire> ReadQuestionnaires(studydb::Connection& connection,
                                                   std::int64_t protocolId) {
  studydb::Recordset rows;
  rows.Open(connection,
            "SELECT QuestionnaireId, Name, SyncId FROM tbl_Questionnaire WHERE ProtocolID = ? "
            "ORDER BY QuestionnaireId",
            {protocolId});
  std::vector<StudyQuestionnaire> questionnaires;
  for (; !rows.Eof(); rows.MoveNext()) {
    // inDocument is left out and so starts false; ExportStudy sets it when a document
    // questionnaire is paired with the row.
    questionnaires.push_back(
        {rows.Field(0).AsInteger(), StoredText(rows.Field(1)), StoredText(rows.Field(2))});
  }
  return questionnaires;
}

// The row of the document's questionnaire; the workbook gives both one name,
// so one that differs in case is a problem.
StudyQuestionnaire* RowOf(std::vector<StudyQuestionnaire>& rows, const std::string& name,
                          ExportProblems& problems) {
  // Exact names are tried over all rows before case is ignored. With rows Evening and evening and
  // a document name evening, a single pass would stop at the first row and report a difference
  // that is not there.
  for (StudyQuestionnaire& row : rows) {
    if (row.name == name) return &row;
  }
  for (StudyQuestionnaire& row : rows) {
    if (EqualsIgnoringAsciiCase(row.name, name)) {
      problems.push_back(InQuestionnaire(name) + "it is \"" + row.name +
                         "\" in tbl_Questionnaire, and the workbook gives both one name (fix: "
                         "make the two read the same)");
      // The row is returned although a problem was added, so that it is marked as found and not
      // reported a second time as missing from the document.
      return &row;
    }
  }
  problems.push_back(InQuestionnaire(name) + "the document's questionnaire has no row in "
                                             "tbl_Questionnaire for the protocol");
  return nullptr;
}

void AddParticipants(studydb::Connection& connection, std::int64_t protocolId,
                     WorkbookSheet& participants) {
  studydb::Recordset rows;
  rows.Open(connection,
            "SELECT ParticipantCode, Active FROM tbl_Participant WHERE ProtocolId = ? "
            "ORDER BY ParticipantId",
            {protocolId});
  for (; !rows.Eof(); rows.MoveNext()) {
    const std::string code = StoredText(rows.Field(0));
    // The zone is looked up by participant code; a participant with none set gets an empty cell.
    const std::string zone = studydb::SetZoneOf(connection, code).value_or("");
    const std::string active = YesNo(StoredYes(rows.Field(1)));
    AddWorkbookRow(participants, {{"code", code}, {"active", active}, {"time_zone", zone}});
  }
}

}  // namespace

Workbook ExportStudy(studydb::Connection& connection) {
  const StudyProtocol protocol = TheOneProtocol(connection);
  const std::string path = transform::ProtocolFilePath(protocol.account, protocol.name);
  XmlDocument document;
  const pugi::xml_node element = ProtocolElement(document, path);
  ExportProblems problems;
  // The file was found by the database's names, but the name written inside it may still differ.
  // The comparison is exact, case included.
  if (const std::string name = element.attribute("name").value(); name != protocol.name) {
    problems.push_back("the document's protocol name \"" + name + "\" and tbl_Protocol's \"" +
                       protocol.name + "\" differ, and the workbook gives both one name (fix: "
                       "make the two read the same)");
  }

  Workbook workbook = EmptyStudyWorkbook();
  // The creation date comes from the document, the other cells from the database. No study-wide
  // time zone is given: zones go out per participant in AddParticipants.
  AddWorkbookRow(SheetNamed(workbook, "settings"),
                 {{"account", protocol.account},
                  {"protocol_name", protocol.name},
                  {"version", protocol.version},
                  {"sync_id", protocol.syncId},
                  {"date_created", element.attribute("datecreated").value()},
                  {"wireless_password", protocol.wirelessPassword}});

  // RowOf returns pointers into this vector, so it must not grow or shrink during the loop below.
  std::vector<StudyQuestionnaire> rows = ReadQuestionnaires(connection, protocol.id);
  const std::vector<StudyAlert> alerts = ReadStudyAlerts(connection, protocol.id);
  SurveyExport survey(SheetNamed(workbook, "survey"), SheetNamed(workbook, "choices"), problems);
  std::set<std::string> names;
  for (const pugi::xml_node questionnaire : ElementsByName(element, "questionnaire")) {
    const std::string name = questionnaire.attribute("name").value();
    // A repeated name is reported and skipped, so the sheets keep one entry for it. Names
    // differing only in case both pass here and are left to RowOf.
    if (!names.insert(name).second) {
      problems.push_back(InQuestionnaire(name) + "the document holds two questionnaires of "
                                                 "that name");
      continue;
    }
    StudyQuestionnaire* row = RowOf(rows, name, problems);
    if (row) row->inDocument = true;
    // Only the text true, blanks around it aside, counts as allowing to go back; True, 1 or a
    // missing attribute do not. A missing timeout gives an empty cell.
    AddWorkbookRow(SheetNamed(workbook, "questionnaires"),
                   {{"name", name},
                    {"timeout", questionnaire.attribute("timeout").value()},
                    {"allow_go_back",
                     YesNo(TrimBlanks(questionnaire.attribute("allowgoback").value()) == "true")},
                    {"sync_id", row ? row->syncId : ""}});
    // Without an alert child pugixml gives a null node whose attributes read as empty, so the
    // first item is then passed on as an empty name.
    const pugi::xml_node alert = questionnaire.child("alert");
    survey.AddQuestionnaire(questionnaire, name, TrimBlanks(alert.attribute("firstItem").value()));
    // A questionnaire without a database row is still processed, with -1 as its id, so that its
    // other problems come up in the same run.
    AddQuestionnaireAlarms(alert, name, row ? row->id : -1, alerts,
                           SheetNamed(workbook, "alarms"), problems);
  }
  // Needs the marks of the whole loop above: a row still unmarked exists in the database alone.
  for (const StudyQuestionnaire& row : rows) {
    if (row.inDocument) continue;
    problems.push_back(InQuestionnaire(row.name) + "tbl_Questionnaire's row " +
                       std::to_string(row.id) + " is missing from the document " + path +
                       ", and the workbook holds each questionnaire once for both");
  }
  AddParticipants(connection, protocol.id, SheetNamed(workbook, "participants"));
  // Comes after the last sheet so that all problems are collected. StudyExportCommand writes its
  // output only once this function has returned, so a refusal leaves no file behind.
  RefuseWithProblems(problems);
  return workbook;
}

}  // namespace ardeno::tools
