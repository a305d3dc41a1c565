// The handheld databases the diary application and this program share: their
// names, the field layouts the export decodes them with, and the session and
// answer records as typed values. Sessions live in "Session-Tqvs"; answers,
// and alarm audit entries (session key 0), in "Answer-Tqvs". Both lay out a
// record as a 16-bit key and a 32-bit Palm time, big-endian, then three texts,
// each followed by one zero byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sync_suite.h"
#include "vocabulary/handheld_tables.h"

namespace ardeno {

inline constexpr const char* kProtocolDatabase = TableOf(Table::Protocol).name;
inline constexpr const char* kQuestionnaireDatabase = TableOf(Table::Questionnaire).name;
inline constexpr const char* kSessionDatabase = "Session-Tqvs";
inline constexpr const char* kAnswerDatabase = "Answer-Tqvs";
// A settings database ("NAME\0VALUE\0" records) and the participant code in it.
inline constexpr const char* kPersonalizationDatabase = "Personalization-Tqvs";
inline constexpr const char* kParticipantSetting = "USER";

// The session key of an alarm audit entry.
inline constexpr std::int16_t kAuditSessionKey = 0;

// Field types of a database structure.
enum class FieldType : int { Text = 0, Short = 1, Time = 2, RecordId = 9 };

struct DatabaseStructureInfo {
  bool found = false;
  std::int16_t fieldCount = 0;
  std::vector<FieldType> fields;
};

// The structure of dbname (names compared exactly), or found = False.
DatabaseStructureInfo KnownDatabaseStructure(const std::string& dbname);

// A session or answer record: F1 the session key, F2 the Palm time, F3 to F5
// texts (F6, the record's unique id, is the handheld's own). Key and time are
// missing from a record too short to hold them.
struct DiaryRecord {
  std::optional<std::int16_t> key;
  std::optional<std::uint32_t> time;
  std::string f3, f4, f5;  // UTF-8; stored as Windows-1252
};

// Throws ardeno::Error for a record without key or time.
platform::Bytes EncodeDiaryRecord(const DiaryRecord& record);
// Read as the export's typed layout reads the record: a field it cannot read
// is missing (a text then empty), and the fields after it are read on from
// where it began.
DiaryRecord DecodeDiaryRecord(const platform::Bytes& bytes);

}  // namespace ardeno
