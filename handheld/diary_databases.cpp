// The layouts of the handheld databases the export decodes field by field,
// and the session and answer records as typed values.
#include "handheld/diary_databases.h"

#include "handheld/typed_fields.h"
#include "platform/error.h"
#include "platform/text_encoding.h"

namespace ardeno {

namespace {

using enum FieldType;

// The first five entries follow the order in which EncodeDiaryRecord writes the fields, and
// DecodeDiaryRecord picks them by index, so the three must change together.
const DatabaseStructureInfo kDiaryStructure{true, 6, {Short, Time, Text, Text, Text, RecordId}};
const DatabaseStructureInfo kProtocolStructure{true, 6, {Text, Text, Text, Text, Text, Text}};

// Use it for Short and Time fields only: std::get throws when the field holds a text. A missing
// field stays missing instead of turning into 0.
template <typename Number>
std::optional<Number> NumberOf(const std::optional<TypedValue>& field) {
  if (!field) return std::nullopt;
  return static_cast<Number>(std::get<std::int64_t>(*field));
}

std::string TextOf(const std::optional<TypedValue>& field) {
  return field ? std::get<std::string>(*field) : std::string();
}

// The zero byte is written even for an empty text, so the texts after it keep their place.
void AppendText(platform::Bytes& bytes, const std::string& utf8) {
  const std::string text = platform::Utf8ToCp1252(utf8);
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(0);
}

}  // namespace

DatabaseStructureInfo KnownDatabaseStructure(const std::string& dbname) {
  if (dbname == kAnswerDatabase || dbname == kSessionDatabase) return kDiaryStructure;
  if (dbname == kProtocolDatabase || dbname == kQuestionnaireDatabase) return kProtocolStructure;
  return {};
}

platform::Bytes EncodeDiaryRecord(const DiaryRecord& record) {
  if (!record.key || !record.time) {
    throw Error(kErrRunTime, "a diary record needs a session key and a time to be written");
  }
  // Going through the unsigned type keeps the bit pattern of a negative key: -2 becomes FFFE and
  // is stored as FF FE, high byte first.
  const auto key = static_cast<std::uint16_t>(*record.key);
  const std::uint32_t time = *record.time;
  platform::Bytes bytes = {
      static_cast<std::uint8_t>(key >> 8),   static_cast<std::uint8_t>(key),
      static_cast<std::uint8_t>(time >> 24), static_cast<std::uint8_t>(time >> 16),
      static_cast<std::uint8_t>(time >> 8),  static_cast<std::uint8_t>(time)};
  AppendText(bytes, record.f3);
  AppendText(bytes, record.f4);
  AppendText(bytes, record.f5);
  return bytes;
}

DiaryRecord DecodeDiaryRecord(const platform::Bytes& bytes) {
  // The layout has six fields, but only the first five go into the result; the sixth, the
  // RecordId, is dropped.
  const std::vector<std::optional<TypedValue>> fields =
      DecodeTypedFields(bytes, kDiaryStructure, kDiaryStructure.fieldCount, 0);
  return {NumberOf<std::int16_t>(fields[0]), NumberOf<std::uint32_t>(fields[1]), TextOf(fields[2]),
          TextOf(fields[3]), TextOf(fields[4])};
}

}  // namespace ardeno
