// The protocol transformation: a protocol document (*.tqv) and the study tables
// turned into one table exchange document holding the nine handheld tables.
#pragma once

#include <string>

#include "session/session_state.h"

namespace ardeno::transform {

// The document that creates the nine tables, or the empty text when the protocol
// document does not parse, a questionnaire is not found in the study database,
// an alert type is unknown, any builder reports an error or the run fails (each
// reported on its way): never a document that lacks rows. The document is read from
// xmlfileName, or from lsXmlString when that is not empty.
std::string TranformTqvesXml(SessionState& state, const std::string& xmlfileName,
                             const std::string& lsXmlString = "");

// The tbl_Protocol row of that name (blanks trimmed): version as text, password
// and syncid wrapped by XmlCDATA. Without a row the three keep their values.
// Database failures and Null columns are thrown.
void GetProtocolInfoFromDB(SessionState& state, const std::string& protocolName,
                           std::string& version, std::string& password, std::string& syncid);

// The questionnaire of that name (blanks trimmed) in the participant's protocol
// that has a first-question item: its id as text and its sync id wrapped by
// XmlCDATA. False when there is none or on a failure (reported).
bool GetQuestionnaireInfoFromDB(SessionState& state, const std::string& QuestionnaireName2,
                                std::string& QuestionnaireId, std::string& syncid);

}  // namespace ardeno::transform
