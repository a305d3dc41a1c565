// Folding ASCII letters to lower case.
#include "platform/ascii_case.h"

#include <algorithm>

namespace ardeno {

// Folds A to Z by arithmetic, one char at a time, for both the lowered copy and the comparison;
// other bytes pass unchanged.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string AsciiLowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = AsciiLower(c);
  return lowered;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Passing both ends makes a mere prefix unequal.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace ardeno
