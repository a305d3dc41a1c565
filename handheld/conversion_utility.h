// The conversion utility of the sync suite: reading numbers and texts out of
// record bytes at a byte position. Texts come back as UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sync_suite.h"

namespace ardeno {

// The longest text ReadZeroTerminatedText hands back.
inline constexpr std::size_t kMaxRecordText = 32767;

// The signed 16-bit integer at `position`, most significant byte first; moves
// `position` past it. Throws ardeno::Error, `position` unchanged, when the
// record ends first.
std::int16_t ReadInt16(const platform::Bytes& bytes, std::size_t& position);

// The signed 32-bit integer at `position`, most significant byte first; as ReadInt16.
std::int32_t ReadInt32(const platform::Bytes& bytes, std::size_t& position);

// The text from `position` up to the next zero byte (or the record's end), at
// most maxChars characters; moves `position` just past the terminator. Throws
// ardeno::Error, `position` unchanged, when `position` lies beyond the record.
std::string ReadZeroTerminatedText(const platform::Bytes& bytes, std::size_t& position,
                                   std::size_t maxChars = kMaxRecordText);

// The bytes from `start` to the end as text, each zero byte written as zeroStandIn.
std::string BytesToText(const platform::Bytes& bytes, std::size_t start = 0,
                        char zeroStandIn = '|');

}  // namespace ardeno
