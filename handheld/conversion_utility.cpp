// Numbers and texts read out of record bytes, as the sync suite's conversion
// utility hands them to a conduit.
#include "handheld/conversion_utility.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/text_encoding.h"

namespace ardeno {

namespace {

// The second test subtracts instead of adding position and count, so a huge position cannot wrap
// around and pass. A position equal to the record's size passes when count is 0.
void RequireBytes(const platform::Bytes& bytes, std::size_t position, std::size_t count) {
  if (position > bytes.size() || bytes.size() - position < count) {
    throw Error(kErrHandheld, "Read past the end of the record at byte " +
                                  std::to_string(position));
  }
}

// The big-endian unsigned value of `count` bytes at `position`.
std::uint32_t BigEndian(const platform::Bytes& bytes, std::size_t position, std::size_t count) {
  std::uint32_t value = 0;
  // Each step shifts the earlier bytes up by eight bits: 01 02 gives 1, then 1 * 256 + 2 = 258.
  for (std::size_t k = 0; k < count; ++k) value = (value << 8) | bytes[position + k];
  return value;
}

}  // namespace

std::int16_t ReadInt16(const platform::Bytes& bytes, std::size_t& position) {
  RequireBytes(bytes, position, 2);
  const auto value = static_cast<std::uint16_t>(BigEndian(bytes, position, 2));
  position += 2;
  // The cast back to signed restores negative numbers: bytes FF FE read as 65534 and become -2.
  return static_cast<std::int16_t>(value);
}

std::int32_t ReadInt32(const platform::Bytes& bytes, std::size_t& position) {
  RequireBytes(bytes, position, 4);
  const std::uint32_t value = BigEndian(bytes, position, 4);
  position += 4;
  return static_cast<std::int32_t>(value);
}

std::string ReadZeroTerminatedText(const platform::Bytes& bytes, std::size_t& position,
                                   std::size_t maxChars) {
  // A count of 0 rejects only a position beyond the end; at the very end the text is empty.
  RequireBytes(bytes, position, 0);
  const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(position);
  const auto terminator = std::find(begin, bytes.end(), std::uint8_t{0});
  const auto length = static_cast<std::size_t>(terminator - begin);
  // maxChars shortens the copy, not the step: with a limit of 3, "ABCDE" and its zero byte give
  // "ABC" and move position by 6.
  std::string text(begin, begin + static_cast<std::ptrdiff_t>(std::min(length, maxChars)));
  position += length + (terminator == bytes.end() ? 0 : 1);
  return platform::Cp1252ToUtf8(text);
}

std::string BytesToText(const platform::Bytes& bytes, std::size_t start, char zeroStandIn) {
  std::string text;
  for (std::size_t k = start; k < bytes.size(); ++k) {
    text += bytes[k] == 0 ? zeroStandIn : static_cast<char>(bytes[k]);
  }
  return platform::Cp1252ToUtf8(text);
}

}  // namespace ardeno
