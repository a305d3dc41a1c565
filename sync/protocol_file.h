// Which protocol document belongs to the participant, and what the handheld
// and the document say about their protocol.
#pragma once

#include <string>

#include "session/session_state.h"
#include "studydb/connection.h"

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

// The participant's protocol name as the study database holds the text, so
// that a name such as "2024" or "007" names its file unchanged.
std::string ProtocolNameOfParticipant(studydb::Connection& connection,
                                      const std::string& participantCode);

// True when the protocol on the handheld must be replaced by the one the
// document names (GetProtocolInfoFromXml's name and date).
bool ProtocolDiffers(SessionState& state, const std::string& documentName,
                     const std::string& documentDate);

}  // namespace ardeno
