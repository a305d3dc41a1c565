// Reading the texts of a table as numbers and moments, and the reserved answer
// codes that stand for "don't know" and the two bound rows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/statistics/statistics_table.h"
#include "vocabulary/answer_codes.h"

namespace ardeno::tools {

struct ReservedCode {
  double value;
  char stataTag;  // the extended missing value .a, .b or .c
  const char* label;
};

inline constexpr ReservedCode kReservedCodes[] = {
    {static_cast<double>(kDontKnowCode), 'a', "Don't know"},
    {static_cast<double>(kLowerBoundCode), 'b', "Lower bound code"},
    {static_cast<double>(kUpperBoundCode), 'c', "Upper bound code"},
};

// The reserved code the text is written as, or none.
const ReservedCode* FindReservedCode(std::string_view text);

// A decimal number (sign, digits, optional fraction and exponent), nothing else.
std::optional<double> NumberOf(std::string_view text);

// Seconds since 1970-01-01 00:00:00 (or since midnight for Time) of a text of the
// kind: "YYYY-MM-DD HH:MM[:SS]" (a "T" allowed between), "YYYY-MM-DD",
// "HH:MM[:SS]". None when the text is not of that shape or not a real date or time.
std::optional<long long> SecondsOf(std::string_view text, VariableKind kind);

// Whether the text can be written as a value of the kind (a reserved code always can
// for a kind other than Text).
bool Readable(std::string_view text, VariableKind kind);

}  // namespace ardeno::tools
