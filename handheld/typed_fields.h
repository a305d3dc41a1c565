// Reading a record field by field with a typed layout: shorts, Palm times and
// the record's unique id as numbers, texts as UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "handheld/diary_databases.h"
#include "platform/sync_suite.h"

namespace ardeno {

// A Palm time is held as its unsigned count of seconds.
using TypedValue = std::variant<std::int64_t, std::string>;

// The number of fields a layout's count asks for: none for a count below 1.
std::size_t FieldCount(std::int16_t count);

// The type of field `index`; FieldType{-1} beyond the structure's list.
FieldType TypeOfField(const DatabaseStructureInfo& structure, std::size_t index);

// The `count` fields of a record; a field that cannot be read has no value,
// and the reading goes on where it was. A field of a type the layout does not
// know reads as the empty text.
std::vector<std::optional<TypedValue>> DecodeTypedFields(const platform::Bytes& bytes,
                                                         const DatabaseStructureInfo& structure,
                                                         std::int16_t count,
                                                         std::uint32_t uniqueId);

// A number as the logs write it (SignedNumberText), a text as it is.
std::string TypedValueText(const TypedValue& value);

}  // namespace ardeno
