// The library's getsettings: one named setting from "SystemDB", whose records
// hold the name in the text layout (even-padded) followed by the value.
#include <optional>

#include "handheld/conversion_utility.h"
#include "handheld/database_query_access.h"
#include "utility_component/library_utility.h"
#include "utility_component/utf16_text.h"
#include "utility_component/utility_private_access.h"

namespace ardeno::component {

namespace {

constexpr const char* kSettingsDatabase = "SystemDB";

// The value of a settings record read as text ("USER||P042|" for USER): the
// text after the name, its terminator and its pad byte, up to the next "|".
// Nothing when the record does not mention the name anywhere.
std::optional<std::string> SettingValue(const Bytes& record, const std::string& setting) {
  const std::u16string text = Utf16FromUtf8(BytesToText(record));
  const std::u16string name = Utf16FromUtf8(setting);
  if (text.find(name) == std::u16string::npos) return std::nullopt;
  const std::size_t start =
      name.size() + static_cast<std::size_t>(UtilityInternals::TerminatorSize(setting));
  const std::u16string remainder = start < text.size() ? text.substr(start) : u"";
  return Utf8FromUtf16(remainder.substr(0, remainder.find(u'|')));
}

}  // namespace

std::string LibraryUtility::getsettings(const std::string& setting) {
  if (!util_.dbexist(kSettingsDatabase)) {
    util_.WriteSyncLog("System Database not Found", true);
    return "";
  }
  Databases().Open(kSettingsDatabase, platform::kOpenReadWriteSecret);

  try {
    if (Databases().Information(kSettingsDatabase).recordCount < 1) {
      util_.WriteSyncLog("No system preferences set, please configure Palm application", true);
      return "";
    }
    const auto adapter = Databases().Open(kSettingsDatabase, platform::kOpenReadWriteSecret);
    adapter->RestartIteration();
    for (platform::HandheldRecord record = adapter->ReadNext(); !adapter->AtEnd();
         record = adapter->ReadNext()) {
      if (const std::optional<std::string> value = SettingValue(record.bytes, setting)) {
        return *value;
      }
    }
  } catch (...) {
    util_.WriteSyncLog(CurrentFailure().description, true);
    return "";
  }
  util_.WriteSyncLog("System Preference: " + setting + " not found", true);
  return "";
}

}  // namespace ardeno::component
