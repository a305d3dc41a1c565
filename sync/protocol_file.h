// What the handheld and the protocol document say about their protocol.
#pragma once

#include <string>

#include "session/session_state.h"

namespace ardeno {

// Reads the first protocol element's "name" and "datemodified" from the
// document; both stay as passed when the document cannot be read or has none.
void GetProtocolInfoFromXml(const std::string& xmlfileName, std::string& lsProtocolName,
                                   std::string& lsModifiedDate);

// True when the protocol on the handheld must be replaced by the one the
// document names (GetProtocolInfoFromXml's name and date).
bool ProtocolDiffers(SessionState& state, const std::string& documentName,
                     const std::string& documentDate);

}  // namespace ardeno
