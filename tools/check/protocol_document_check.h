// Checks one protocol document (*.tqv) against the study database: readable
// and well-formed, every questionnaire named as in tbl_Questionnaire of its
// protocol, its alert of a known type with the alarm times or parameters it
// prompts with, its first item the item flagged FirstQuestion, its items
// sound (protocol_items_check.h), and the names and date it shares with the
// database alike (protocol_names_check.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "handheld/xml_document.h"
#include "studydb/connection.h"
#include "tools/check/check_list.h"

namespace ardeno::tools {

struct CheckedParticipant {
  std::int64_t id = 0;
  std::string code;
};

// participants: the active participants who follow the protocol.
void CheckProtocolDocument(CheckList& list, studydb::Connection& connection,
                           const std::string& path, std::int64_t protocolId,
                           const std::vector<CheckedParticipant>& participants);

struct DocumentProblem {
  bool unreadable = false;
  std::string text;  // empty when the document parsed
};

// Loads the document and says why it cannot be used, in words: "PATH cannot
// be read: REASON" with the system's reason, or "PATH line L, column C: REASON"
// where the parser stopped.
DocumentProblem FindDocumentProblem(const std::string& path, XmlDocument& document);

// The checks that need the document alone (well-formed, a protocol element with
// questionnaires, each with an alert of a known type and items), which the
// protocol preview shares.
void CheckProtocolDocumentAlone(CheckList& list, const std::string& path);

}  // namespace ardeno::tools
