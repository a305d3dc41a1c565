// Shell words.
#include "platform/shell_words.h"

namespace ardeno::platform {

namespace {

// Quotes a text for the shell when it is empty or holds a character outside the plain set tested
// here.
bool PlainCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("@%+=:,./-_").find(c) != std::string_view::npos;
}

}  // namespace

std::string ShellWord(std::string_view text) {
  bool plain = !text.empty();
  for (const char c : text) plain = plain && PlainCharacter(c);
  if (plain) return std::string(text);
  std::string quoted = "'";
  for (const char c : text) {
    // Single quotes allow no escape inside, so they are closed and reopened: O'Neil becomes
    // 'O'\''Neil'.
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace ardeno::platform
