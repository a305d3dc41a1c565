// The length-prefixed UTF-16 strings of the library: the 4 bytes before the
// first unit hold the length in bytes, and a zero unit follows the last.
#include "utility_component/com_strings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "utility_component/call_guard.h"
#include "utility_component/utf16_text.h"

namespace ardeno::component {

namespace {

using LengthPrefix = std::uint32_t;

// The largest unit count whose byte length still fits the prefix.
constexpr std::uint32_t kMaxUnits = std::numeric_limits<LengthPrefix>::max() / 2 - 1;

// Steps back from the first unit to the length in front of it; valid only for a non-null string
// whose block Allocate laid out.
LengthPrefix* PrefixOf(SolvaneBstr text) { return reinterpret_cast<LengthPrefix*>(text) - 1; }

// The functions below that make strings all end here. It returns null instead of throwing because
// the exported ones pass its result straight on; NewString turns that null into an exception.
SolvaneBstr Allocate(const SolvaneChar* units, std::uint32_t count) {
  if (count > kMaxUnits) return nullptr;
  // Two units give a prefix of 4 and a block of 4 + 4 + 2 = 10 bytes: the closing zero unit is not
  // counted.
  const std::size_t bytes = std::size_t{count} * sizeof(SolvaneChar);
  void* block = std::malloc(sizeof(LengthPrefix) + bytes + sizeof(SolvaneChar));
  if (block == nullptr) return nullptr;
  *static_cast<LengthPrefix*>(block) = static_cast<LengthPrefix>(bytes);
  auto* text = reinterpret_cast<SolvaneBstr>(static_cast<LengthPrefix*>(block) + 1);
  if (units != nullptr) {
    std::memcpy(text, units, bytes);
  } else {
    std::memset(text, 0, bytes);
  }
  text[count] = 0;
  return text;
}

}  // namespace

std::u16string_view StringUnits(SolvaneBstr text) {
  if (text == nullptr) return {};
  // The length comes from the prefix, halved from bytes to units, so zero units inside the text
  // survive.
  return {reinterpret_cast<const char16_t*>(text), *PrefixOf(text) / sizeof(SolvaneChar)};
}

std::string ArgumentText(const SolvaneBstr* argument) {
  return Utf8FromUtf16(StringUnits(Required(argument)));
}

SolvaneBstr NewString(std::u16string_view text) {
  // Checked before the cast to 32 bits below, which could cut a longer size down to a small, wrong
  // one.
  if (text.size() > kMaxUnits) throw std::bad_alloc();
  SolvaneBstr result = Allocate(reinterpret_cast<const SolvaneChar*>(text.data()),
                                static_cast<std::uint32_t>(text.size()));
  if (result == nullptr) throw std::bad_alloc();
  return result;
}

SolvaneBstr NewStringFromUtf8(const std::string& text) { return NewString(Utf16FromUtf8(text)); }

}  // namespace ardeno::component

using namespace ardeno::component;

extern "C" {

SolvaneBstr SolvaneAllocStringLen(const SolvaneChar* text, std::uint32_t length) {
  return Allocate(text, length);
}

SolvaneBstr SolvaneAllocString(const SolvaneChar* text) {
  if (text == nullptr) return nullptr;
  std::uint32_t length = 0;
  while (text[length] != 0 && length <= kMaxUnits) ++length;
  return Allocate(text, length);
}

SolvaneBstr SolvaneAllocStringUtf8(const char* utf8) {
  if (utf8 == nullptr) return nullptr;
  try {
    return NewStringFromUtf8(utf8);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void SolvaneFreeString(SolvaneBstr text) {
  // The block starts at the prefix, so that address, not the text's, goes back to free.
  if (text != nullptr) std::free(PrefixOf(text));
}

std::uint32_t SolvaneStringLen(SolvaneBstr text) {
  return static_cast<std::uint32_t>(StringUnits(text).size());
}

std::uint32_t SolvaneStringToUtf8(SolvaneBstr text, char* buffer, std::uint32_t size) {
  std::string utf8;
  try {
    utf8 = Utf8FromUtf16(StringUnits(text));
  } catch (const std::bad_alloc&) {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return 0;
  }
  if (buffer != nullptr && size > 0) {
    // One byte is held back for the terminator. For "aé", 3 bytes long, and a size of 3, copied
    // starts at 2 and the loop takes it to 1, dropping the half character.
    std::size_t copied = std::min<std::size_t>(utf8.size(), size - 1);
    // A cut text ends before a whole character, not inside one.
    while (copied > 0 && copied < utf8.size() && (utf8[copied] & 0xC0) == 0x80) --copied;
    std::memcpy(buffer, utf8.data(), copied);
    buffer[copied] = '\0';
  }
  // The size needed, terminator included, however little was copied, so a call with a null buffer
  // can measure first.
  return static_cast<std::uint32_t>(utf8.size() + 1);
}

}  // extern "C"
