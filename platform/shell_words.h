// Texts put into the commands the programs print for the user to paste, so
// that a folder named "O'Neil; touch PWNED" stays one word of the command.
#pragma once

#include <string>
#include <string_view>

namespace ardeno::platform {

// The text as one word of a POSIX shell command line: as it is when it holds
// only characters no shell treats specially, else in single quotes, a quote
// inside written as '\''.
std::string ShellWord(std::string_view text);

}  // namespace ardeno::platform
