// Reads a setting ("NAME\0VALUE\0" records) from a settings database of a
// handheld folder without a HotSync session and without writing to the folder.
#pragma once

#include <optional>
#include <string>

#include "platform/palm_store.h"

namespace ardeno::tools {

inline constexpr const char* kPersonalizationDatabase = "Personalization-Tqvs";
inline constexpr const char* kParticipantSetting = "USER";

// The value of the first live record of the setting, as UTF-8; nullopt when the
// database or the setting is missing.
std::optional<std::string> ReadHandheldSetting(const platform::PalmStore& store,
                                               const std::string& database,
                                               const std::string& name);

}  // namespace ardeno::tools
