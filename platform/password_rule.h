// What a study database password may be: only what the settings file can hold
// and give back unchanged, so that the conduit opens what a command keyed.
// The texts describe the fault and never hold the password.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ardeno::platform {

// The fewest characters (not bytes) a new study database password may have.
inline constexpr std::size_t kMinimumPasswordLength = 12;

// The characters of UTF-8 text; nullopt when the text is not valid UTF-8.
std::optional<std::size_t> Utf8CharacterCount(std::string_view text);

// Why the settings file could not hold the password as it is, e.g. "begins or
// ends with a blank, which the settings file drops"; nullopt when it can: not
// empty, not blanks only, no blank at either end, no line break, tab or other
// control character, valid UTF-8.
std::optional<std::string> UnkeepablePassword(std::string_view password);

// The same, and for a password a database is to be keyed with, fewer than
// kMinimumPasswordLength characters.
std::optional<std::string> UnfitNewPassword(std::string_view password);

}  // namespace ardeno::platform
