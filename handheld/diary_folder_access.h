// The diary databases read and written straight in a handheld folder, without
// a HotSync session: what the diary simulator, the benchmarks and the tools do
// to a handheld between HotSyncs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "handheld/diary_databases.h"
#include "platform/palm_store.h"

namespace ardeno {

// The highest session key among the live records of "Session-Tqvs" that hold
// a key and a time; 0 when there are none.
std::int16_t HighestSessionKey(const platform::PalmStore& store);

// Appends the records as new, dirty records in category 0, creating the
// database (creator "Tqvs", type "DATA") when the handheld has none yet.
void AppendDiaryRecords(platform::PalmStore& store, const std::string& database,
                        const std::vector<DiaryRecord>& records);

// The value of the first live record of the setting in a settings database,
// as UTF-8; nullopt when the database or the setting is missing. Writes
// nothing to the folder.
std::optional<std::string> ReadHandheldSetting(const platform::PalmStore& store,
                                               const std::string& database,
                                               const std::string& name);

}  // namespace ardeno
