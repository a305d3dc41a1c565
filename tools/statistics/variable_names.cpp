// Making item names valid variable names.
#include "tools/statistics/variable_names.h"
#include "platform/ascii_case.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <regex>

namespace ardeno::tools {

namespace {

constexpr std::size_t kLongestName = 32;  // Stata's limit; SPSS allows 64

// SPSS's reserved keywords and Stata's reserved words that begin with a letter,
// compared without regard to case.
constexpr std::array<const char*, 22> kReserved = {
    "all", "and", "by",    "eq",   "ge",   "gt",     "le",   "lt",  "ne",   "not",   "or",
    "to",  "with", "byte", "double", "float", "if", "in",  "int", "long", "using", "strl"};

bool Reserved(const std::string& name) {
  static const std::regex stataString("str[0-9]+", std::regex::icase);
  const std::string lowered = AsciiLowered(name);
  return std::find(kReserved.begin(), kReserved.end(), lowered) != kReserved.end() ||
         std::regex_match(lowered, stataString);
}

bool Letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// Every byte outside the allowed set becomes "_" (a UTF-8 character one "_"
// per character), runs of "_" shrink to one; a name that does not begin with a
// letter gets a "v" before it.
std::string Repaired(const std::string& wanted) {
  std::string name;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const char c = wanted[i];
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
    const char kept = Letter(c) || Digit(c) ? c : '_';
    if (kept == '_' && !name.empty() && name.back() == '_') continue;
    name += kept;
  }
  if (name.empty() || !Letter(name.front())) name = "v" + name;
  if (Reserved(name)) name += "_";
  return name.substr(0, kLongestName);
}

}  // namespace

bool IsValidVariableName(const std::string& name) {
  return !name.empty() && name.size() <= kLongestName && Letter(name.front()) &&
         std::all_of(name.begin(), name.end(),
                     [](char c) { return Letter(c) || Digit(c) || c == '_'; }) &&
         !Reserved(name);
}

void VariableNames::Reserve(const std::string& name) { taken_.insert(AsciiLowered(name)); }

bool VariableNames::Free(const std::string& name) const {
  return !taken_.count(AsciiLowered(name));
}

std::string VariableNames::Take(const std::string& wanted) {
  std::string name = IsValidVariableName(wanted) ? wanted : Repaired(wanted);
  if (!Free(name)) {
    const std::string base = name;
    for (int number = 2;; ++number) {
      const std::string suffix = "_" + std::to_string(number);
      name = base.substr(0, kLongestName - suffix.size()) + suffix;
      if (Free(name)) break;
    }
  }
  Reserve(name);
  return name;
}

}  // namespace ardeno::tools
