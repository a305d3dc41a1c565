// Comparing the document's names and date with the study database's.
#include "tools/check/protocol_names_check.h"

#include <optional>
#include <vector>

#include "handheld/iso_date_time.h"
#include "platform/ascii_case.h"
#include "platform/text_trim.h"
#include "studydb/date_text.h"
#include "studydb/recordset.h"

namespace ardeno::tools {

namespace {

// Compares what a protocol document and the study database both hold, and reports a disagreement
// as a warning with the SQL that would mend it, not as a failure. CheckProtocolRow reads one
// tbl_Protocol row by id, compares the trimmed names, then hands the stored date on to
// CheckDateModified. CheckQuestionnaireNameCase works apart from it, on a pair of names its caller
// supplies. Both name comparisons rest on one test, true only for texts that are unequal yet match
// once ASCII case is ignored, so identical names and wholly different names are both passed over
// in silence.
bool DifferOnlyInCase(const std::string& a, const std::string& b) {
  return a != b && EqualsIgnoringAsciiCase(a, b);
}

std::string TextOf(const studydb::Value& value) { return value.IsNull() ? "" : value.ToText(); }

// The conduit loads the protocol again whenever the document's datemodified
// changes and copies it to the handheld; the database's date is never read.
void CheckDateModified(CheckList& list, const std::string& documentDate,
                       const studydb::Value& databaseDate, std::int64_t protocolId) {
  // A date that is missing or cannot be read on either side ends the check without an item, since
  // there is nothing to compare.
  const std::optional<DesktopDateTime> document = DateTimeFromIsoText(documentDate);
  const std::optional<DesktopDateTime> database = studydb::StoredDateTime(databaseDate);
  if (!document || !database) return;
  // Both dates go through the same formatter, so the document's ISO spelling cannot by itself
  // count as a difference. The document's converted text also serves as the literal in the
  // suggested UPDATE, while the warning quotes the date as the document spells it.
  const std::string documentText = ToDatabaseText(*document);
  const std::string databaseText = ToDatabaseText(*database);
  if (documentText == databaseText) {
    list.Pass("tbl_Protocol.DateModified and the document's datemodified are both " +
              documentText);
    return;
  }
  list.Warn("tbl_Protocol.DateModified " + databaseText + " and the document's datemodified " +
                documentDate + " disagree",
            "the conduit goes by the document's datemodified alone (a new one loads the "
            "protocol on the handheld at the next HotSync); to keep the record true, "
            "UPDATE tbl_Protocol SET DateModified = " + SqlLiteral(documentText) +
                " WHERE ProtocolId = " + std::to_string(protocolId));
}

}  // namespace

void CheckProtocolRow(CheckList& list, studydb::Connection& connection,
                      pugi::xml_node documentRoot, std::int64_t protocolId) {
  const std::vector<pugi::xml_node> protocols = ElementsByName(documentRoot, "protocol");
  if (protocols.empty()) return;
  // Only the first protocol element counts; later ones are ignored here.
  const pugi::xml_node protocol = protocols.front();
  studydb::Recordset row;
  row.Open(connection, "SELECT Name, DateModified FROM tbl_Protocol WHERE ProtocolId = ?",
           {protocolId});
  if (row.RecordCount() == 0) return;
  const std::string documentName = TrimBlanks(protocol.attribute("name").value());
  // A NULL Name becomes empty text, which differs from a document name by more than case and so
  // gives no warning.
  const std::string databaseName = TrimBlanks(TextOf(row.Field(0)));
  if (DifferOnlyInCase(documentName, databaseName)) {
    list.Warn("the document's protocol name \"" + documentName + "\" and tbl_Protocol's \"" +
                  databaseName + "\" differ in case",
              "the study database finds the protocol's row whatever the case, so the "
              "HotSync goes on and the handheld shows the document's \"" + documentName +
                  "\"; names are meant to read the same: correct the document's name, or "
                  "UPDATE tbl_Protocol SET Name = " + SqlLiteral(documentName) +
                  " WHERE ProtocolId = " + std::to_string(protocolId));
  }
  // Runs whether or not the names differed, so one call can yield two warnings.
  CheckDateModified(list, protocol.attribute("datemodified").value(), row.Field(1), protocolId);
}

void CheckQuestionnaireNameCase(CheckList& list, const std::string& documentName,
                                const std::string& databaseName, std::int64_t questionnaireId) {
  if (!DifferOnlyInCase(documentName, databaseName)) return;
  list.Warn("questionnaire \"" + documentName + "\" is \"" + databaseName +
                "\" in tbl_Questionnaire: the names differ in case",
            "the study database finds the row whatever the case, so the HotSync goes on: "
            "the handheld shows \"" + documentName + "\" and the uploaded sessions are stored "
            "under \"" + databaseName + "\" (tbl_DeviceSession.SourceQuestionnaire); make "
            "both read the same: correct the document's name, or UPDATE tbl_Questionnaire "
            "SET Name = " + SqlLiteral(documentName) + " WHERE QuestionnaireId = " +
                std::to_string(questionnaireId));
}

}  // namespace ardeno::tools
