// The diary databases read and written straight in a handheld folder.
#include "handheld/diary_folder_access.h"

#include <algorithm>

#include "platform/text_encoding.h"

namespace ardeno {

// The search starts at 0, so negative keys never count: live keys -3 and 5 give 5, and -3 alone
// gives 0.
std::int16_t HighestSessionKey(const platform::PalmStore& store) {
  std::int16_t highest = 0;
  if (!store.Exists(kSessionDatabase)) return highest;
  for (const platform::PalmRecord& record : store.Load(kSessionDatabase)->database().records) {
    if (record.storedAttributes & platform::kRecordDeleted) continue;
    const DiaryRecord session = DecodeDiaryRecord(record.data);
    if (session.key && session.time) highest = std::max(highest, *session.key);
  }
  return highest;
}

void AppendDiaryRecords(platform::PalmStore& store, const std::string& database,
                        const std::vector<DiaryRecord>& records) {
  // The database is created even when the list of records is empty.
  if (!store.Exists(database)) store.Create({database, kDiaryCreator, kDiaryType, 0, 1, false});
  for (const DiaryRecord& record : records) {
    // Encoding throws for a record without key or time; the records before it in the list have
    // been written by then.
    store.WriteRecord(database, 0, 0, platform::kRecordDirty, EncodeDiaryRecord(record));
  }
}

std::optional<std::string> ReadHandheldSetting(const platform::PalmStore& store,
                                               const std::string& database,
                                               const std::string& name) {
  if (!store.Exists(database)) return std::nullopt;
  // Names are compared as stored, in Windows-1252 bytes, so the wanted name is converted once up
  // front.
  const std::string key = platform::Utf8ToCp1252(name);
  for (const platform::PalmRecord& record : store.Load(database)->database().records) {
    if (record.storedAttributes & platform::kRecordDeleted) continue;
    const platform::Bytes& data = record.data;
    const auto zero = std::find(data.begin(), data.end(), std::uint8_t{0});
    // A record without a zero byte is skipped even if its text matches, which also keeps zero + 1
    // below within the data.
    if (std::string(data.begin(), zero) != key || zero == data.end()) continue;
    // "USER", zero, "B001", zero gives "B001"; without the closing zero the value runs to the
    // record's end.
    const auto end = std::find(zero + 1, data.end(), std::uint8_t{0});
    return platform::Cp1252ToUtf8(std::string(zero + 1, end));
  }
  return std::nullopt;
}

}  // namespace ardeno
