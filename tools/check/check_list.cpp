// The checklist of `ardeno check`.
#include "tools/check/check_list.h"

#include "platform/secret_mask.h"

namespace ardeno::tools {

// Collects the results of the checks as ready-made lines with running counts, and prints them
// later in the order they came. Expect is the usual way in and goes through Pass or Fail, so
// counts and lines stay in step. Section adds a heading without counting it.
void CheckList::Section(const std::string& title) { lines_.push_back(title); }

void CheckList::Pass(const std::string& what) {
  ++passed_;
  lines_.push_back("  [ok]   " + what);
}

void CheckList::Fail(const std::string& what, const std::string& fix) {
  ++failed_;
  failures_.emplace_back(what, fix);
  lines_.push_back("  [FAIL] " + what);
  lines_.push_back("         fix: " + fix);
}

void CheckList::Warn(const std::string& what, const std::string& fix) {
  ++warned_;
  lines_.push_back("  [warn] " + what);
  lines_.push_back("         fix: " + fix);
}

bool CheckList::Expect(bool passed, const std::string& what, const std::string& fix) {
  if (passed) {
    Pass(what);
  } else {
    Fail(what, fix);
  }
  return passed;
}

void CheckList::Print(std::ostream& out) const {
  // Masked here, at the one place where lines leave the list; failures() hands out its texts
  // unmasked.
  for (const std::string& line : lines_) out << platform::MaskSecrets(line) << "\n";
  out << passed_ << " passed, " << failed_ << " failed";
  if (warned_ > 0) out << ", " << warned_ << (warned_ == 1 ? " warning" : " warnings");
  out << "\n";
}

std::string SqlLiteral(const std::string& text) {
  std::string quoted = "'";
  // Doubling keeps a quote inside the literal: O'Neil becomes 'O''Neil'.
  for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace ardeno::tools
