// Reading a handheld setting straight from the folder.
#include "tools/handheld_setting_reader.h"

#include <algorithm>

#include "platform/text_encoding.h"

namespace ardeno::tools {

// Names are compared as CP1252 bytes, so the name is converted once before the scan and the value
// is converted back on return. The scan stops at the first match, leaving later duplicates unread.
std::optional<std::string> ReadHandheldSetting(const platform::PalmStore& store,
                                               const std::string& database,
                                               const std::string& name) {
  if (!store.Exists(database)) return std::nullopt;
  const std::string key = platform::Utf8ToCp1252(name);
  for (const platform::PalmRecord& record : store.Load(database)->database().records) {
    if (record.storedAttributes & platform::kRecordDeleted) continue;
    const platform::Bytes& data = record.data;
    const auto zero = std::find(data.begin(), data.end(), std::uint8_t{0});
    // A record without a zero byte is skipped, which keeps zero + 1 below within the data.
    if (std::string(data.begin(), zero) != key || zero == data.end()) continue;
    const auto end = std::find(zero + 1, data.end(), std::uint8_t{0});
    return platform::Cp1252ToUtf8(std::string(zero + 1, end));
  }
  return std::nullopt;
}

}  // namespace ardeno::tools
