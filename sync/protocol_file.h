// Which protocol document belongs to the participant, and what the handheld
// and the document say about their protocol.
#pragma once

#include <string>

#include "session/session_state.h"

namespace ardeno {

// The protocol document's path in Backup/ below the program folder: the
// account-qualified name first, the plain one first for the account "local";
// the second choice when the first does not exist.
std::string ProtocolFilePath(SessionState& state, const std::string& protocolName);

// Reads the first protocol element's "name" and "datemodified" from the
// document; both stay as passed when the document cannot be read or has none.
// Its own result is always the empty text.
std::string GetProtocolInfoFromXml(const std::string& xmlfileName, std::string& lsProtocolName,
                                   std::string& lsModifiedDate);

// True when the protocol on the handheld must be replaced by the document's.
bool ProtocolDiffers(SessionState& state, const std::string& protocolFilePath);

}  // namespace ardeno
