// Reading a record with a typed layout.
#include "handheld/typed_fields.h"

#include "handheld/conversion_utility.h"
#include "handheld/solvane_util.h"
#include "logs/logs.h"

namespace ardeno {

namespace {

// The value of field `type` read at `position`; `position` moves past what was read.
TypedValue ReadTypedField(FieldType type, const platform::Bytes& bytes, std::size_t& position) {
  switch (type) {
    case FieldType::Text:
      return ReadZeroTerminatedText(bytes, position);
    case FieldType::Short:
      return std::int64_t{ReadInt16(bytes, position)};
    case FieldType::Time:
      return static_cast<std::int64_t>(
          CSolvaneUtil::TCPalmTimeToDbl(static_cast<double>(ReadInt32(bytes, position))));
    default:
      // No byte is consumed here, so the next field reads from the same position. A RecordId field
      // also passes this way and gets its value in DecodeTypedFields.
      return std::string();
  }
}

}  // namespace

std::size_t FieldCount(std::int16_t count) {
  // Without the test a count of -1 would turn into a huge unsigned size.
  return count > 0 ? static_cast<std::size_t>(count) : 0;
}

FieldType TypeOfField(const DatabaseStructureInfo& structure, std::size_t index) {
  return index < structure.fields.size() ? structure.fields[index] : FieldType{-1};
}

std::vector<std::optional<TypedValue>> DecodeTypedFields(const platform::Bytes& bytes,
                                                         const DatabaseStructureInfo& structure,
                                                         std::int16_t count,
                                                         std::uint32_t uniqueId) {
  const std::size_t fieldCount = FieldCount(count);
  std::vector<std::optional<TypedValue>> fields(fieldCount);
  std::size_t position = 0;
  // Reading needs at least two bytes left: in a record of 5 bytes no field starts at position 4.
  // Adding 1 on the left avoids the wrap of size() - 1 for an empty record.
  for (std::size_t i = 0; i < fieldCount && position + 1 < bytes.size(); ++i) {
    try {
      // Reads on a copy, so a read that throws midway leaves `position` at the start of the failed
      // field.
      std::size_t next = position;
      fields[i] = ReadTypedField(TypeOfField(structure, i), bytes, next);
      position = next;
    } catch (const std::exception&) {
    }
  }
  for (std::size_t i = 0; i < fieldCount; ++i) {
    // A pass of its own, so the id is also set on fields the loop above never reached.
    if (TypeOfField(structure, i) == FieldType::RecordId) fields[i] = std::int64_t{uniqueId};
  }
  return fields;
}

std::string TypedValueText(const TypedValue& value) {
  if (const auto* number = std::get_if<std::int64_t>(&value)) return SignedNumberText(*number);
  return std::get<std::string>(value);
}

}  // namespace ardeno
