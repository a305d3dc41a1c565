// Letter case of ASCII text, whatever the user's locale: names, keywords and
// settings compared without regard to case, where only A to Z fold.
#pragma once

#include <string>
#include <string_view>

namespace ardeno {

char AsciiLower(char c);
std::string AsciiLowered(std::string_view text);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace ardeno
