// The checklist that `ardeno check` prints: one line per item with a pass,
// fail or warning mark, and for a failed item or a warning the fix.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace ardeno::tools {

class CheckList {
 public:
  void Section(const std::string& title);
  void Pass(const std::string& what);
  void Fail(const std::string& what, const std::string& fix);
  // Something to look at that does not fail the check.
  void Warn(const std::string& what, const std::string& fix);
  // Passes or fails on `passed`; returns it.
  bool Expect(bool passed, const std::string& what, const std::string& fix);

  bool AllPassed() const { return failed_ == 0; }
  // The failed items, each with its fix, in the order they were checked.
  const std::vector<std::pair<std::string, std::string>>& failures() const { return failures_; }
  void Print(std::ostream& out) const;

 private:
  std::vector<std::string> lines_;
  std::vector<std::pair<std::string, std::string>> failures_;
  int passed_ = 0;
  int failed_ = 0;
  int warned_ = 0;
};

// A text as an SQL literal, quotes doubled, for a fix the user may paste.
std::string SqlLiteral(const std::string& text);

}  // namespace ardeno::tools
