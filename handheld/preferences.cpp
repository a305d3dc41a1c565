// Reading one named setting from a settings database on the handheld.
#include <string>

#include "handheld/conversion_utility.h"
#include "handheld/database_query_access.h"
#include "handheld/solvane_util.h"

namespace ardeno {

namespace {

bool IsUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Byte offset of the character `characters` characters into a UTF-8 text, or
// the text's size when it is shorter.
std::size_t OffsetOfCharacter(const std::string& text, std::size_t characters) {
  std::size_t offset = 0;
  for (; offset < text.size() && characters > 0; --characters) {
    ++offset;
    while (offset < text.size() && IsUtf8Continuation(text[offset])) ++offset;
  }
  return offset;
}

std::size_t CharacterCount(const std::string& text) {
  std::size_t count = 0;
  for (const char byte : text) count += IsUtf8Continuation(byte) ? 0 : 1;
  return count;
}

// The value of a settings record read as text ("NAME|VALUE|"): the text after
// the name and its separator, up to the next "|". The name is only looked for,
// not anchored, so the cut is made at the name's length from the start.
std::string SettingValue(const std::string& recordText, const std::string& setting) {
  const std::string remainder =
      recordText.substr(OffsetOfCharacter(recordText, CharacterCount(setting) + 1));
  return remainder.substr(0, remainder.find('|'));
}

}  // namespace

std::string CSolvaneUtil::getsettings(const std::string& setting, const std::string& dbname) {
  if (!dbexist(dbname)) {
    WriteSyncLog("System Database not Found 1", true);
    return "";
  }
  Databases().Open(dbname, platform::kOpenReadWriteSecret);

  int recordCount = 0;
  try {
    recordCount = Databases().Information(dbname).recordCount;
  } catch (...) {
    WriteSyncLog(CurrentFailure().description, true);
    return "";
  }
  if (recordCount < 1) {
    WriteSyncLog("No system preferences set, please configure Palm application", true);
    return "";
  }

  try {
    const auto adapter = Databases().Open(dbname, platform::kOpenReadWriteSecret);
    adapter->RestartIteration();
    for (platform::HandheldRecord record = adapter->ReadNext(); !adapter->AtEnd();
         record = adapter->ReadNext()) {
      const std::string text = BytesToText(record.bytes);
      if (text.find(setting) != std::string::npos) return SettingValue(text, setting);
    }
  } catch (...) {
    // A record that cannot be read ends the search like a missing setting.
  }
  WriteSyncLog("System Preference: " + setting + " not found", true);
  return "";
}

}  // namespace ardeno
