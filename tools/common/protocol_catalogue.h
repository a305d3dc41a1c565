// A protocol document (*.tqv) as the handheld will show it: each questionnaire's
// items with their response rows and its alarm, read through the same row
// builders the transformation uses, and the problems those builders report.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vocabulary/alert_kinds.h"
#include "vocabulary/question_types.h"

namespace ardeno::tools {

// One row of "Response-Tqvs": the code and fields F2 to F5 as the handheld gets them.
struct ResponseOption {
  std::int64_t code = 0;
  std::string f2, f3, f4, f5;
};

struct CatalogueItem {
  std::string id, text, type, allowDontKnow, allowGoBack;
  std::vector<ResponseOption> responses;
  std::optional<QuestionType> questionType;  // none for a type the handheld does not know

  const ResponseOption* Find(std::int64_t code) const;
};

// The questionnaire's alarm: the alert type and the fields of its alarm row after
// the questionnaire id (the day flags Sunday first, then the parameters). A type
// whose alarms come from the study database, or an alert without parameters, has
// no fields.
struct CatalogueAlarm {
  std::string type, firstItem;
  std::optional<AlertKind> kind;  // none for a type the handheld does not know
  std::vector<std::string> fields;
};

struct CatalogueQuestionnaire {
  std::string name, timeout, allowGoBack;
  CatalogueAlarm alarm;
  std::vector<CatalogueItem> items;
};

struct ProtocolCatalogue {
  std::string name, dateCreated, dateModified;
  std::vector<CatalogueQuestionnaire> questionnaires;
  // What the row builders reported (their message texts), in document order.
  std::vector<std::string> problems;
  // The question and answer rows no handheld record can hold, each as the
  // HotSync would refuse the protocol for it.
  std::vector<std::string> oversizedRows;
};

// Throws ardeno::Error when the file cannot be read or is not well-formed XML.
ProtocolCatalogue ReadProtocolCatalogue(const std::string& path);

}  // namespace ardeno::tools
