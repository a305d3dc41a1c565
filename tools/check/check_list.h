// The checklist that `ardeno check` prints: one line per item with a pass or
// fail mark, and for a failed item the fix.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ardeno::tools {

class CheckList {
 public:
  void Section(const std::string& title);
  void Pass(const std::string& what);
  void Fail(const std::string& what, const std::string& fix);
  // Passes or fails on `passed`; returns it.
  bool Expect(bool passed, const std::string& what, const std::string& fix);

  bool AllPassed() const { return failed_ == 0; }
  void Print(std::ostream& out) const;

 private:
  std::vector<std::string> lines_;
  int passed_ = 0;
  int failed_ = 0;
};

}  // namespace ardeno::tools
