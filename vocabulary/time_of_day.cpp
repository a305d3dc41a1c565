// Reading a time of day.
#include "vocabulary/time_of_day.h"

namespace ardeno {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Two digits at `at`, as a number.
std::optional<int> TwoDigits(std::string_view text, std::size_t at) {
  if (at + 2 > text.size() || !IsDigit(text[at]) || !IsDigit(text[at + 1])) return std::nullopt;
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

}  // namespace

std::optional<int> SecondOfDay(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon != 1 && colon != 2) return std::nullopt;
  int hours = 0;
  for (std::size_t i = 0; i < colon; ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    hours = hours * 10 + (text[i] - '0');
  }
  const std::optional<int> minutes = TwoDigits(text, colon + 1);
  std::optional<int> seconds = 0;
  const std::size_t rest = colon + 3;
  if (text.size() == rest + 3 && text[rest] == ':') {
    seconds = TwoDigits(text, rest + 1);
  } else if (text.size() != rest) {
    return std::nullopt;
  }
  if (!minutes || !seconds || hours > 23 || *minutes > 59 || *seconds > 59) return std::nullopt;
  return hours * 3600 + *minutes * 60 + *seconds;
}

}  // namespace ardeno
