// Finding the protocol document of a protocol.
#include "transform/protocol_document_path.h"

#include "logs/logs.h"
#include "platform/ascii_case.h"
#include "platform/environment.h"
#include "platform/settings.h"

namespace ardeno::transform {

namespace {

// The folder the protocol documents hang below; the debug folder when the
// program runs from a development tree, without touching the debug-mode flag.
std::string ProtocolBaseFolder() {
  std::string folder = platform::files().StudyFolder();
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

std::string ProtocolFilePath(const std::string& accountName, const std::string& protocolName) {
  const std::string backup = ProtocolBaseFolder() + "Backup/";
  const std::string qualified = ConfinedFileName(accountName + "-" + protocolName + ".tqv");
  const std::string plain = ConfinedFileName(protocolName + ".tqv");
  const bool local = EqualsIgnoringAsciiCase(accountName, "local");
  const std::string first = local ? plain : qualified;
  const std::string second = local ? qualified : plain;
  std::string path = backup + first;
  if (FileExists(path)) return path;
  return backup + second;
}

}  // namespace ardeno::transform
