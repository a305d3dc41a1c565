// Variable names that SPSS, Stata and R all accept: a letter, then letters,
// digits and underscores, at most 32 bytes, no reserved word, and no two names
// equal but for letter case.
#pragma once

#include <set>
#include <string>

namespace ardeno::tools {

// Hands out names in the order asked for; a name already valid and free stays as
// it is, any other is made valid and, when taken, numbered.
class VariableNames {
 public:
  // Keeps the names that are handed out directly (the fixed columns) from being
  // taken by a renamed item.
  void Reserve(const std::string& name);
  std::string Take(const std::string& wanted);

 private:
  bool Free(const std::string& name) const;
  std::set<std::string> taken_;  // lower-cased
};

bool IsValidVariableName(const std::string& name);

}  // namespace ardeno::tools
