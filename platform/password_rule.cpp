// The one rule for study database passwords.
#include "platform/password_rule.h"

namespace ardeno::platform {

namespace {

// Validates UTF-8 byte by byte and judges passwords in two stages. UnkeepablePassword returns the
// first reason the settings file could not hold the text; UnfitNewPassword runs it first and then
// adds the minimum length, counted in characters. Each reason is a phrase starting with a verb, to
// follow a subject the caller supplies.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// The length of the sequence a lead byte starts, 0 for a byte no sequence starts with.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xc0 and 0xc1 could only start overlong forms, so they are left out.
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

// Overlong forms, surrogates and code points above U+10FFFF are not UTF-8.
bool SecondByteFits(unsigned char lead, unsigned char second) {
  if (lead == 0xe0) return second >= 0xa0;
  // 0xed 0xa0 would begin U+D800, the first surrogate.
  if (lead == 0xed) return second <= 0x9f;
  if (lead == 0xf0) return second >= 0x90;
  if (lead == 0xf4) return second <= 0x8f;
  return true;
}

}  // namespace

std::optional<std::size_t> Utf8CharacterCount(std::string_view text) {
  std::size_t characters = 0;
  // The count grows by one per sequence while the position moves by its length, so the bytes c3 a9
  // count as one character.
  for (std::size_t at = 0; at < text.size(); ++characters) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = SequenceLength(lead);
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (length == 0 || at + length > text.size()) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      if ((next & 0xc0) != 0x80 || (i == 1 && !SecondByteFits(lead, next))) return std::nullopt;
    }
    at += length;
  }
  return characters;
}

std::optional<std::string> UnkeepablePassword(std::string_view password) {
  if (password.empty()) return "is empty";
  // This comes before the test of the ends, which would also match and give a less exact reason.
  if (password.find_first_not_of(" \t") == std::string_view::npos) {
    return "is only blanks, which the settings file takes as no password at all";
  }
  if (IsBlank(password.front()) || IsBlank(password.back())) {
    return "begins or ends with a blank, which the settings file drops";
  }
  // Bytes of multi-byte characters are 0x80 or higher, so none is mistaken for a control
  // character.
  for (const char c : password) {
    if (IsControl(static_cast<unsigned char>(c))) {
      return "holds a line break, tab or other control character, which the settings file "
             "cannot hold";
    }
  }
  if (!Utf8CharacterCount(password)) return "is not valid UTF-8 text";
  return std::nullopt;
}

std::optional<std::string> UnfitNewPassword(std::string_view password) {
  if (auto problem = UnkeepablePassword(password)) return problem;
  // The count always has a value here, because invalid UTF-8 was returned as a problem above.
  const std::size_t characters = *Utf8CharacterCount(password);
  if (characters >= kMinimumPasswordLength) return std::nullopt;
  return "has " + std::to_string(characters) + (characters == 1 ? " character" : " characters") +
         "; a study database password needs at least " +
         std::to_string(kMinimumPasswordLength);
}

}  // namespace ardeno::platform
