// Reading numbers from text.
#include "platform/number_parsing.h"

#include <charconv>
#include <cmath>

#include "platform/error.h"

namespace ardeno {

namespace {

// Converts text to numbers with from_chars, which ignores the locale, and reports failures as
// ardeno::Error. Both readers first trim the text through NumberPart and then require that it is
// consumed to its end. WholeNumber tries an exact integer first and falls back on NumberFromText
// for fractions and exponents.
[[noreturn]] void ThrowTypeMismatch() { throw Error(kErrTypeMismatch, "Type mismatch"); }

// The text without its surrounding blanks and without a lone leading "+".
std::string_view NumberPart(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) ThrowTypeMismatch();
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  // from_chars accepts no plus sign, so "+5" is passed on as "5". "+-5" keeps its plus and is
  // refused later, as is a lone "+".
  if (text.front() == '+' && text.size() > 1 && text[1] != '-') text.remove_prefix(1);
  return text;
}

}  // namespace

double NumberFromText(std::string_view text) {
  text = NumberPart(text);
  const char* const end = text.data() + text.size();
  double value = 0;
  const auto [stop, failure] = std::from_chars(text.data(), end, value);
  if (failure != std::errc() || stop != end || !std::isfinite(value)) ThrowTypeMismatch();
  return value;
}

std::int64_t WholeNumber(std::string_view text, std::int64_t minimum, std::int64_t maximum) {
  text = NumberPart(text);
  const char* const end = text.data() + text.size();

  std::int64_t whole = 0;
  const auto [wholeStop, wholeFailure] = std::from_chars(text.data(), end, whole);
  // "12.5" stops at the point and "1e3" at the e, so both go on to the floating-point path below.
  if (wholeStop == end) {
    if (wholeFailure == std::errc::result_out_of_range || whole < minimum || whole > maximum) {
      throw Error(kErrOverflow, "Overflow");
    }
    if (wholeFailure == std::errc()) return whole;
  }

  const double value = NumberFromText(text);
  const long double rounded = std::nearbyint(static_cast<long double>(value));  // halves to even
  if (rounded < static_cast<long double>(minimum) || rounded > static_cast<long double>(maximum)) {
    throw Error(kErrOverflow, "Overflow");
  }
  return static_cast<std::int64_t>(rounded);
}

}  // namespace ardeno
