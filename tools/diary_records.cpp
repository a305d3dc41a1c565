// Encoding and storing the handheld's session and answer records.
#include "tools/diary_records.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/palm_store.h"
#include "platform/text_encoding.h"

namespace ardeno::tools {

namespace {

// Converts diary records to and from the handheld's byte layout and stores them in a PalmStore.
// EncodeDiaryRecord and DecodeDiaryRecord mirror each other, so a change to the order or width of
// a field has to be made in both. AppendDiaryRecords encodes each record before writing it, while
// HighestSessionKey decodes the stored sessions to find the largest key in use. Texts are UTF-8 in
// memory and Windows-1252 in the record.
constexpr std::size_t kHeadBytes = 6;  // the key and the time

// The text must not contain a zero byte, since TextAt would end there and take the rest for the
// next text.
void AppendText(platform::Bytes& bytes, const std::string& utf8) {
  const std::string text = platform::Utf8ToCp1252(utf8);
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(0);
}

std::string TextAt(const platform::Bytes& bytes, std::size_t& position) {
  std::string text;
  while (position < bytes.size() && bytes[position] != 0) {
    text += static_cast<char>(bytes[position++]);
  }
  // Steps over the closing zero byte. At the end of the data it moves past the size, which the
  // loop condition allows for, so each further text reads as empty.
  ++position;
  return platform::Cp1252ToUtf8(text);
}

}  // namespace

// The key goes through an unsigned type so that its bits can be split: -1 becomes FF FF. Key 1
// with time 86400 (hex 15180) starts the record with 00 01 00 01 51 80.
platform::Bytes EncodeDiaryRecord(const DiaryRecord& record) {
  const auto key = static_cast<std::uint16_t>(record.key);
  platform::Bytes bytes = {
      static_cast<std::uint8_t>(key >> 8),          static_cast<std::uint8_t>(key),
      static_cast<std::uint8_t>(record.time >> 24), static_cast<std::uint8_t>(record.time >> 16),
      static_cast<std::uint8_t>(record.time >> 8),  static_cast<std::uint8_t>(record.time)};
  AppendText(bytes, record.text1);
  AppendText(bytes, record.text2);
  AppendText(bytes, record.text3);
  return bytes;
}

// A record of exactly six bytes is valid and gives three empty texts. Bytes after the third text
// are ignored.
DiaryRecord DecodeDiaryRecord(const platform::Bytes& bytes) {
  if (bytes.size() < kHeadBytes) {
    throw Error(kErrRunTime, "a diary record of " + std::to_string(bytes.size()) +
                                 " bytes holds no session key and time");
  }
  DiaryRecord record;
  record.key = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]));
  record.time = std::uint32_t{bytes[2]} << 24 | std::uint32_t{bytes[3]} << 16 |
                std::uint32_t{bytes[4]} << 8 | std::uint32_t{bytes[5]};
  std::size_t position = kHeadBytes;
  record.text1 = TextAt(bytes, position);
  record.text2 = TextAt(bytes, position);
  record.text3 = TextAt(bytes, position);
  return record;
}

std::int16_t HighestSessionKey(const platform::PalmStore& store) {
  std::int16_t highest = 0;
  if (!store.Exists(kSessionTable)) return highest;
  for (const platform::PalmRecord& record : store.Load(kSessionTable)->database().records) {
    // The size test keeps DecodeDiaryRecord from throwing, so one short record does not stop the
    // search. With live keys 3 and 5 and a deleted 7, the result is 5.
    if ((record.storedAttributes & platform::kRecordDeleted) || record.data.size() < kHeadBytes) {
      continue;
    }
    highest = std::max(highest, DecodeDiaryRecord(record.data).key);
  }
  return highest;
}

void AppendDiaryRecords(platform::PalmStore& store, const std::string& table,
                        const std::vector<DiaryRecord>& records) {
  // The table is created even when there are no records to append.
  if (!store.Exists(table)) store.Create({table, "Tqvs", "DATA", 0, 1, false});
  for (const DiaryRecord& record : records) {
    store.WriteRecord(table, 0, 0, platform::kRecordDirty, EncodeDiaryRecord(record));
  }
}

}  // namespace ardeno::tools
