// Numbers as the database routines write and recognise them in text.
#include "studydb/number_text.h"

#include <array>
#include <charconv>

#include "platform/text_trim.h"

namespace ardeno::studydb {

namespace {

struct DecimalParts {
  bool negative = false;
  std::string_view whole;
  std::string_view fraction;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Splits text of the form [blanks][sign]digits[.digits][blanks]; false for anything else.
bool SplitDecimal(std::string_view text, DecimalParts& parts) {
  text = TrimBlanksView(text);
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    parts.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::size_t i = 0;
  while (i < text.size() && IsDigit(text[i])) ++i;
  parts.whole = text.substr(0, i);
  if (i < text.size() && text[i] == '.') {
    const std::size_t start = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    parts.fraction = text.substr(start, i - start);
  }
  return i == text.size() && !(parts.whole.empty() && parts.fraction.empty());
}

}  // namespace

std::string PlainDecimalText(double number) {
  if (number == 0) return "0";
  std::array<char, 400> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), number, std::chars_format::fixed);
  return std::string(buffer.data(), result.ptr);
}

bool ReadsAsNumber(std::string_view text) {
  DecimalParts parts;
  return SplitDecimal(text, parts);
}

std::string LeadingSignText(double number) {
  return number < 0 ? PlainDecimalText(number) : " " + PlainDecimalText(number);
}

std::string LeadingSignText(std::string_view numericText) {
  DecimalParts parts;
  if (!SplitDecimal(numericText, parts)) return std::string(numericText);
  std::string_view whole = parts.whole;
  while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
  std::string_view fraction = parts.fraction;
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  std::string digits = whole.empty() ? "0" : std::string(whole);
  if (!fraction.empty()) digits += "." + std::string(fraction);
  const bool zero = digits == "0";
  return (parts.negative && !zero ? "-" : " ") + digits;
}

}  // namespace ardeno::studydb
