// Which protocol document on the desktop belongs to a protocol: the file the
// conduit loads onto the handheld and the toolbox reads for its pages.
#pragma once

#include <string>

namespace ardeno::transform {

// The document's path in Backup/ below the program folder: the
// account-qualified name first, the plain one first for the account "local";
// the second choice when the first does not exist.
std::string ProtocolFilePath(const std::string& accountName, const std::string& protocolName);

}  // namespace ardeno::transform
