// The nine handheld tables a protocol load creates, in the order the document
// carries them, with their field counts. Every other file names them from here.
#pragma once

#include <array>
#include <cstddef>

#include "handheld/diary_databases.h"

namespace ardeno::transform {

// Creator id of every table the transformation writes.
inline constexpr const char* kTableCreatorId = kDiaryCreator;

struct HandheldTable {
  const char* name;
  const char* fieldCount;  // decimal text, as the table element carries it
};

enum class Table : std::size_t {
  Protocol,
  Questionnaire,
  Question,
  Response,
  FixedAlarm,
  FixedInterval,
  RandomInterval,
  Unprompted,
  Contingent,
};

inline constexpr std::array<HandheldTable, 9> kHandheldTables = {{
    {kProtocolDatabase, "6"},
    {kQuestionnaireDatabase, "6"},
    {"Question-Tqvs", "7"},
    {"Response-Tqvs", "5"},
    {"FAlarm-Tqvs", "9"},
    {"FInterval-Tqvs", "11"},
    {"RInterval-Tqvs", "13"},
    {"AUnprompted-Tqvs", "2"},
    {"AContingent-Tqvs", "11"},
}};

constexpr const HandheldTable& TableOf(Table table) {
  return kHandheldTables[static_cast<std::size_t>(table)];
}

}  // namespace ardeno::transform
