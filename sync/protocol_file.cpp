// Finding the participant's protocol document and comparing it with the handheld's.
#include "sync/protocol_file.h"

#include <algorithm>
#include <cctype>

#include "handheld/table_document.h"
#include "handheld/xml_document.h"
#include "platform/environment.h"
#include "platform/error.h"
#include "platform/settings.h"
#include "logs/error_handler.h"
#include "logs/logs.h"

namespace ardeno {

namespace {

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The folder the protocol documents hang below; the debug folder when the
// program runs from a development tree, without touching the debug-mode flag.
std::string ProtocolBaseFolder() {
  std::string folder = platform::files().ExecutableFolder();
  if (folder.find("Projects") != std::string::npos) folder = platform::LoadSettings().debugFolder;
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// Names from the study database may only ever name a file inside Backup/:
// a "/" in them is written as "%2F" (and NUL as "%00"), as in handheld file names.
std::string ConfinedFileName(const std::string& name) {
  std::string confined;
  for (char c : name) {
    if (c == '/') confined += "%2F";
    else if (c == '\0') confined += "%00";
    else confined += c;
  }
  return confined;
}

}  // namespace

std::string ProtocolFilePath(SessionState& state, const std::string& protocolName) {
  const std::string backup = ProtocolBaseFolder() + "Backup/";
  const std::string qualified = ConfinedFileName(state.accountName + "-" + protocolName + ".tqv");
  const std::string plain = ConfinedFileName(protocolName + ".tqv");
  const bool local = Lowered(state.accountName) == "local";
  const std::string first = local ? plain : qualified;
  const std::string second = local ? qualified : plain;
  std::string path = backup + first;
  if (FileExists(path)) return path;
  return backup + second;
}

std::string GetProtocolInfoFromXml(const std::string& xmlfileName, std::string& lsProtocolName,
                                   std::string& lsModifiedDate) {
  RunWithErrorHandler("GetProtocolInfoFromXml:  ", "GetProtocolInfoFromXml", 0, [&] {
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
    return 0;
  });
  return "";
}

bool ProtocolDiffers(SessionState& state, const std::string& protocolFilePath) {
  const std::string exported = state.util().PalmDB2XML("Protocol-Tqvs", kTypedLayout, 0, false, false);
  bool differs = true;
  if (!exported.empty()) {
    FieldFromTableXML(exported, "R/F3");
    const std::string handheldDate = FieldFromTableXML(exported, "R/F4");
    const std::string handheldName = FieldFromTableXML(exported, "R/F1");
    FieldFromTableXML(exported, "R/F6");
    std::string documentName, documentDate;
    GetProtocolInfoFromXml(protocolFilePath, documentName, documentDate);
    differs = !(Lowered(handheldName) == Lowered(documentName) &&
                CSolvaneUtil::VBDateFromXML(handheldDate) ==
                    CSolvaneUtil::VBDateFromXML(documentDate));
  }
  return differs || state.debugMode;
}

}  // namespace ardeno
