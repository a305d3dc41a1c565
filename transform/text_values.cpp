// Conversions of the texts the transformation reads.
#include "transform/text_values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "platform/ascii_case.h"
#include "platform/error.h"

namespace ardeno::transform {

namespace {

// Decimal notation only: sign, digits, an optional fraction and exponent. No
// hexadecimal, infinity or NaN, which the conversion library would accept.
bool IsDecimalNotation(std::string_view text) {
  // Index of the first character not yet accepted; each step below moves it past one part of the
  // number.
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, digits = true;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, digits = true;
  }
  // Digits on either side of the point are enough: "5." and ".5" pass, "." and "-" do not.
  if (!digits) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool exponentDigits = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++i;
      exponentDigits = true;
    }
    // An exponent mark needs digits after it, so "1e" is refused and "1e5" passes.
    if (!exponentDigits) return false;
  }
  // Anything left over refuses the text: "12x" stops at index 2 of 3.
  return i == text.size();
}

[[noreturn]] void ThrowTypeMismatch(std::string_view text, std::string_view wanted) {
  throw Error(kErrTypeMismatch,
              "Type mismatch: \"" + std::string(text) + "\" is not " + std::string(wanted));
}

}  // namespace

bool BooleanFromText(std::string_view text) {
  const std::string trimmed = TrimBlanks(text);
  if (EqualsIgnoringAsciiCase(trimmed, "true")) return true;
  if (EqualsIgnoringAsciiCase(trimmed, "false")) return false;
  // Must come before strtod, which would otherwise accept "0x1" or turn unreadable text into 0.
  if (!IsDecimalNotation(trimmed)) ThrowTypeMismatch(text, "a Boolean");
  return std::strtod(trimmed.c_str(), nullptr) != 0.0;
}

std::int64_t IdFromText(std::string_view text) {
  const std::string trimmed = TrimBlanks(text);
  std::int64_t id = 0;
  const char* end = trimmed.data() + trimmed.size();
  const auto [stop, failure] = std::from_chars(trimmed.data(), end, id);
  // The whole text must be used up and fit 64 bits: "12.0" stops at the point, and a leading plus
  // sign is refused, since from_chars does not accept one.
  if (trimmed.empty() || failure != std::errc() || stop != end) ThrowTypeMismatch(text, "an id");
  return id;
}

}  // namespace ardeno::transform
