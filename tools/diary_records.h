// The records the handheld application keeps of a diary: sessions in
// "Session-Tqvs" and answers (and alarm audit entries, session key 0) in
// "Answer-Tqvs". Both lay out a record as a 16-bit key and a 32-bit Palm time,
// big-endian, then three texts, each followed by one zero byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sync_suite.h"

namespace ardeno::platform {
class PalmStore;
}

namespace ardeno::tools {

inline constexpr const char* kSessionTable = "Session-Tqvs";
inline constexpr const char* kAnswerTable = "Answer-Tqvs";
// The session key of an alarm audit entry.
inline constexpr std::int16_t kAuditSessionKey = 0;

struct DiaryRecord {
  std::int16_t key = 0;
  std::uint32_t time = 0;
  std::string text1, text2, text3;  // UTF-8; written as Windows-1252
};

platform::Bytes EncodeDiaryRecord(const DiaryRecord& record);
// Throws ardeno::Error for bytes too short to hold a key and a time.
DiaryRecord DecodeDiaryRecord(const platform::Bytes& bytes);

// The highest session key among the live records of "Session-Tqvs"; 0 when
// there are none.
std::int16_t HighestSessionKey(const platform::PalmStore& store);

// Appends the records as new, dirty records in category 0, creating the table
// (creator "Tqvs", type "DATA") when the handheld has none yet.
void AppendDiaryRecords(platform::PalmStore& store, const std::string& table,
                        const std::vector<DiaryRecord>& records);

}  // namespace ardeno::tools
