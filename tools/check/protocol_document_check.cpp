// Checking a protocol document against the study database.
#include "tools/check/protocol_document_check.h"

#include <algorithm>
#include <string_view>

#include "handheld/xml_document.h"
#include "platform/text_trim.h"
#include "studydb/recordset.h"

namespace ardeno::tools {

namespace {

bool KnownAlertType(std::string_view type) {
  return std::any_of(std::begin(kKnownAlertTypes), std::end(kKnownAlertTypes),
                     [&](const char* known) { return type == known; });
}

std::string AlertTypeList() {
  std::string list;
  for (const char* type : kKnownAlertTypes) list += (list.empty() ? "" : ", ") + std::string(type);
  return list;
}

void CheckQuestionnaire(CheckList& list, studydb::Connection& connection, pugi::xml_node element,
                        std::int64_t protocolId) {
  const std::string name = TrimBlanks(element.attribute("name").value());
  const std::string label = "questionnaire \"" + name + "\"";
  const pugi::xml_node alert = element.child("alert");
  const std::string type = alert.attribute("type").value();
  const std::string firstItem = alert.attribute("firstItem").value();
  if (list.Expect(alert && element.child("items"), label + " has an alert and items",
                  "give the questionnaire element an <alert type=... firstItem=...> and an "
                  "<items> child")) {
    list.Expect(KnownAlertType(type), label + " alert type \"" + type + "\" is known",
                "use one of " + AlertTypeList() + " (exact, lower case)");
  }

  studydb::Recordset questionnaire;
  questionnaire.Open(connection,
                     "SELECT QuestionnaireId FROM tbl_Questionnaire WHERE ProtocolID = ? AND "
                     "Name = ?",
                     {protocolId, name});
  if (!list.Expect(questionnaire.RecordCount() > 0,
                   label + " is in tbl_Questionnaire of protocol " + std::to_string(protocolId),
                   "add it (INSERT INTO tbl_Questionnaire (ProtocolID, Name, TimeoutMinutes, "
                   "AllowGoBack, SyncId) ...) or correct the name in the database or the "
                   ".tqv so both read the same")) {
    return;
  }
  const std::int64_t questionnaireId = questionnaire.Field(0).AsInteger();
  studydb::Recordset first;
  first.Open(connection,
             "SELECT Code FROM tbl_Item WHERE questionnaireId = ? AND FirstQuestion <> 0 AND "
             "Code = ?",
             {questionnaireId, firstItem});
  list.Expect(first.RecordCount() > 0,
              label + " first item \"" + firstItem + "\" is flagged FirstQuestion in tbl_Item",
              "INSERT INTO tbl_Item (questionnaireId, Code, FirstQuestion) VALUES (" +
                  std::to_string(questionnaireId) + ", '" + firstItem +
                  "', 1), or make the alert's firstItem name the flagged item");
}

}  // namespace

void CheckProtocolDocument(CheckList& list, studydb::Connection& connection,
                           const std::string& path, std::int64_t protocolId) {
  XmlDocument document;
  if (!list.Expect(document.LoadFile(path), path + " is well-formed XML",
                   "correct the document: " + ParseErrorMessage(document.parseError()))) {
    return;
  }
  const auto questionnaires = ElementsByName(document.document(), "questionnaire");
  list.Expect(!ElementsByName(document.document(), "protocol").empty() && !questionnaires.empty(),
              path + " has a protocol element with questionnaires",
              "write <protocol name=... datecreated=... datemodified=...> with <questionnaire> "
              "children (see docs/protocol-format.md)");
  for (const pugi::xml_node& element : questionnaires) {
    CheckQuestionnaire(list, connection, element, protocolId);
  }
}

}  // namespace ardeno::tools
