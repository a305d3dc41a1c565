// The text shapes of the table exchange document and reading one field of its
// first table back.
#include "handheld/table_document.h"

#include "handheld/xml_document.h"
#include "platform/error.h"
#include "platform/text_trim.h"
#include "logs/error_handler.h"
#include "logs/logs.h"

namespace ardeno {

// Builds table elements by joining strings and reads one field back by parsing. CreatePalmDBXml
// puts its attributes together with XmlAttribute. Nothing here escapes a value, so callers must
// pass text that already suits its place in the document.
std::string XmlElement(const std::string& tag, const std::string& value) {
  return "<" + tag + ">" + value + "</" + tag + ">";
}

std::string XmlAttribute(const std::string& name, const std::string& value) {
  // The closing blank lets calls be chained inside one tag: name="A" numfields="3" and so on. A
  // double quote inside the value would end the attribute early.
  return name + "=\"" + TrimBlanks(value) + "\" ";
}

std::string CreatePalmDBXml(const std::string& lsName, const std::string& lsNumFields,
                            const std::string& lsCreatorId, const std::string& lsRecords) {
  return "<table " + XmlAttribute("name", lsName) + XmlAttribute("numfields", lsNumFields) +
         XmlAttribute("action", "create") + XmlAttribute("creatorid", lsCreatorId) + ">" +
         lsRecords + "</table>";
}

std::string FieldFromTableXML(const std::string& lsXmlString, const std::string& lsSearchString) {
  return RunWithErrorHandler(
      "FieldFromTableXml:  ", "FieldFromTableXml", std::string(), [&]() -> std::string {
        XmlDocument document;
        if (!document.LoadXml(lsXmlString)) {
          WriteSyncLogEntry("There was an error parsing incoming XML:16", true);
          return "";
        }
        const std::vector<pugi::xml_node> tables =
            ElementsByName(document.document(), "table");
        // A document without a table gives the empty text, while a table in which the path selects
        // nothing throws below.
        if (tables.empty()) return "";
        // The node belongs to `document`, so its text is copied out before the document goes out
        // of scope.
        const pugi::xml_node field = SelectFirst(tables.front(), lsSearchString);
        if (!field) throw Error(kErrMissingNode, "Object variable or With block variable not set");
        return FieldText(field);
      });
}

}  // namespace ardeno
