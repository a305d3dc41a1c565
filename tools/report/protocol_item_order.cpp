// Reading the question order out of the protocol documents.
#include "tools/report/protocol_item_order.h"

#include <set>

#include "handheld/xml_document.h"
#include "platform/text_trim.h"
#include "studydb/recordset.h"
#include "transform/protocol_document_path.h"
#include "vocabulary/question_types.h"

namespace ardeno::tools {

// Walks the protocols by id, loads their documents and lists the item ids in the order the
// documents hold them. The first place an id turns up fixes its position: D1, D2 in one document
// and D2, D3 in the next give D1, D2, D3. A document that cannot be loaded adds nothing, and the
// others are still read.
std::vector<std::string> ProtocolItemOrder(studydb::Connection& connection) {
  studydb::Recordset protocols;
  protocols.Open(connection,
                 "SELECT p.Name, a.Name FROM tbl_Protocol p LEFT JOIN tbl_Account a ON "
                 "a.AccountId = p.AccountId ORDER BY p.ProtocolId");
  std::vector<std::string> order;
  std::set<std::string> seen, documents;
  for (; !protocols.Eof(); protocols.MoveNext()) {
    // The LEFT JOIN keeps a protocol without an account row; its Null name becomes an empty one.
    const std::string account =
        protocols.Field(1).IsNull() ? "" : TrimBlanks(protocols.Field(1).ToText());
    const std::string path = transform::ProtocolFilePath(
        account, protocols.Field(0).IsNull() ? "" : protocols.Field(0).ToText());
    XmlDocument document;
    // The path is noted before loading, so protocols that share a document try it once, even when
    // loading fails.
    if (!documents.insert(path).second || !document.LoadFile(path)) continue;
    for (const pugi::xml_node& questionnaire : ElementsByName(document.document(), "questionnaire")) {
      for (pugi::xml_node item : questionnaire.child("items").children("item")) {
        if (QuestionTypeNamed(TrimBlanks(item.attribute("type").value())) == QuestionType::End) {
          continue;
        }
        const std::string id = TrimBlanks(item.attribute("itemid").value());
        if (seen.insert(id).second) order.push_back(id);
      }
    }
  }
  return order;
}

}  // namespace ardeno::tools
