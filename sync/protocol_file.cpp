// Finding the participant's protocol document and comparing it with the handheld's.
#include "sync/protocol_file.h"

#include <algorithm>
#include <cctype>

#include "handheld/diary_databases.h"
#include "handheld/xml_document.h"
#include "platform/ascii_case.h"
#include "platform/environment.h"
#include "platform/error.h"
#include "platform/settings.h"
#include "platform/text_encoding.h"
#include "platform/text_trim.h"
#include "studydb/recordset.h"
#include "logs/error_handler.h"
#include "logs/logs.h"

namespace ardeno {

void GetProtocolInfoFromXml(const std::string& xmlfileName, std::string& lsProtocolName,
                            std::string& lsModifiedDate) {
  RunWithErrorHandler("GetProtocolInfoFromXml:  ", "GetProtocolInfoFromXml", false, [&] {
    XmlDocument document;
    std::string name, modified;
    if (document.LoadFile(xmlfileName)) {
      const auto protocols = ElementsByName(document.document(), "protocol");
      if (!protocols.empty()) {
        const pugi::xml_node protocol = protocols.front();
        for (const char* attribute : {"name", "datemodified"}) {
          if (!protocol.attribute(attribute)) {
            throw Error(kErrMissingNode, std::string("The protocol element has no \"") +
                                             attribute + "\" attribute");
          }
        }
        name = protocol.attribute("name").value();
        modified = protocol.attribute("datemodified").value();
      }
    }
    lsProtocolName = name;
    lsModifiedDate = modified;
    return true;
  });
}

bool ProtocolDiffers(SessionState& state, const std::string& documentName,
                     const std::string& documentDate) {
  // The row is read whole: the plain export's character table would turn "'"
  // and "&" and accented letters into other characters, and the name would
  // never compare equal.
  std::vector<std::string> fields;
  try {
    fields = state.util().FirstRecordFields(kProtocolDatabase);
  } catch (const Error&) {
    // A damaged protocol table holds no protocol the handheld could run.
    return true;
  }
  bool differs = true;
  if (fields.size() >= 4) {
    // The document's name as the handheld's code page can hold it.
    const std::string storableName =
        platform::Cp1252ToUtf8(platform::Utf8ToCp1252(TrimBlanks(documentName)));
    const std::string handheldName = TrimBlanks(fields[0]);
    const std::string handheldDate = TrimBlanks(fields[3]);
    differs = !(EqualsIgnoringAsciiCase(handheldName, storableName) &&
                CSolvaneUtil::VBDateFromXML(handheldDate) ==
                    CSolvaneUtil::VBDateFromXML(documentDate));
  }
  return differs || state.debugMode;
}

}  // namespace ardeno
