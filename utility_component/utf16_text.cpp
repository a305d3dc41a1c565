// UTF-16 <-> UTF-8, code point by code point, with U+FFFD for what cannot be read.
#include "utility_component/utf16_text.h"

namespace ardeno::component {

namespace {

// Stands in for input that cannot be decoded, in both directions; being below 0x10000, it takes
// one UTF-16 unit or three UTF-8 bytes.
constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Expects a code point up to 0x10FFFF that is not a surrogate; nothing is checked here, so both
// callers' values are settled before the call. U+20AC takes the three-byte branch and gives E2 82
// AC.
void AppendUtf8(std::string& out, char32_t code) {
  auto byte = [&out](char32_t value) { out += static_cast<char>(value); };
  if (code < 0x80) {
    byte(code);
  } else if (code < 0x800) {
    byte(0xC0 | (code >> 6));
    byte(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    byte(0xE0 | (code >> 12));
    byte(0x80 | ((code >> 6) & 0x3F));
    byte(0x80 | (code & 0x3F));
  } else {
    byte(0xF0 | (code >> 18));
    byte(0x80 | ((code >> 12) & 0x3F));
    byte(0x80 | ((code >> 6) & 0x3F));
    byte(0x80 | (code & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t code) {
  if (code < 0x10000) {
    out += static_cast<char16_t>(code);
  } else {
    // Removing 0x10000 leaves 20 bits, ten for each surrogate: U+1F600 becomes 0xF600, which
    // splits into D83D and DE00.
    code -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code >> 10));
    out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
  }
}

// The code point of the UTF-8 sequence at `at`, which then moves past it;
// kReplacement (moving one byte) for a sequence that is not valid UTF-8.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  char32_t code = 0;
  // The lowest code that needs this length. It rejects overlong forms: E0 80 80 decodes to 0,
  // below 0x800.
  char32_t smallest = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, smallest = 0x10000;
  } else {
    ++at;
    return kReplacement;
  }
  // Checked before the loop so that text[at + k] stays inside the text. A cut-off sequence moves
  // by one byte only, so E2 82 at the end yields two replacements.
  if (text.size() - at < length) {
    ++at;
    return kReplacement;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) {
      ++at;
      return kReplacement;
    }
    code = (code << 6) | (next & 0x3F);
  }
  if (code < smallest || code > 0x10FFFF || IsHighSurrogate(code) || IsLowSurrogate(code)) {
    ++at;
    return kReplacement;
  }
  at += length;
  return code;
}

}  // namespace

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char32_t unit = text[at];
    if (IsHighSurrogate(unit) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step below skips the low
      // half, which would otherwise be read again as a lone surrogate.
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[at + 1] - 0xDC00));
      ++at;
    } else {
      AppendUtf8(out, IsHighSurrogate(unit) || IsLowSurrogate(unit) ? kReplacement : unit);
    }
  }
  return out;
}

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string out;
  // Enough for any input, since no UTF-8 sequence yields more units than it has bytes: four bytes
  // make two units, one bad byte makes one.
  out.reserve(text.size());
  // The loop has no step of its own: NextCodePoint moves at least one byte on every path, which is
  // what ends it.
  for (std::size_t at = 0; at < text.size();) AppendUtf16(out, NextCodePoint(text, at));
  return out;
}

}  // namespace ardeno::component
