// The nine handheld tables a protocol load creates, in the order the document
// carries them, with their field counts: every field a text. Every other file
// names them from here.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace ardeno {

// Creator and type of the databases the diary application reads, the
// transformation's tables among them.
inline constexpr const char* kDiaryCreator = "Tqvs";
inline constexpr const char* kDiaryType = "DATA";
// Creator id of every table the transformation writes.
inline constexpr const char* kTableCreatorId = kDiaryCreator;

struct HandheldTable {
  const char* name;
  const char* fieldCount;  // decimal text, as the table element carries it
  int fields;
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
    {"Protocol-Tqvs", "6", 6},
    {"Questionaire-Tqvs", "6", 6},
    {"Question-Tqvs", "7", 7},
    {"Response-Tqvs", "5", 5},
    {"FAlarm-Tqvs", "9", 9},
    {"FInterval-Tqvs", "11", 11},
    {"RInterval-Tqvs", "13", 13},
    {"AUnprompted-Tqvs", "2", 2},
    {"AContingent-Tqvs", "11", 11},
}};

constexpr const HandheldTable& TableOf(Table table) {
  return kHandheldTables[static_cast<std::size_t>(table)];
}

// The table of that exact name, or nullptr for a database no protocol load creates.
const HandheldTable* FindProtocolTable(const std::string& name);

}  // namespace ardeno
