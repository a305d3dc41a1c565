// Problem texts and the nearest known name.
#include "tools/study/workbook_problems.h"

#include <algorithm>
#include <numeric>

namespace ardeno::tools {

// A place with row 0 and no column drops both parts, leaving "survey: WHAT (fix: FIX)".
std::string ProblemText(const WorkbookProblem& problem) {
  std::string text = problem.place.sheet;
  if (problem.place.row > 0) text += ", row " + std::to_string(problem.place.row);
  if (!problem.place.column.empty()) text += ", column " + problem.place.column;
  text += ": " + problem.what;
  if (!problem.fix.empty()) text += " (fix: " + problem.fix + ")";
  return text;
}

namespace {

std::size_t EditDistance(std::string_view a, std::string_view b) {
  // Levenshtein distance in two rows: previous[j] is the cost of turning the first i - 1
  // characters of a into the first j of b. It starts as 0, 1, 2 and so on, the insertions needed
  // from an empty a.
  std::vector<std::size_t> previous(b.size() + 1);
  std::iota(previous.begin(), previous.end(), std::size_t{0});
  std::vector<std::size_t> current(b.size() + 1);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
    }
    std::swap(previous, current);
  }
  // The last swap put the finished row in previous; with an empty a this is simply b's length.
  return previous[b.size()];
}

}  // namespace

std::string NearestName(std::string_view name, const std::vector<std::string_view>& known) {
  std::string_view nearest;
  std::size_t best = static_cast<std::size_t>(-1);
  for (const std::string_view candidate : known) {
    const std::size_t distance = EditDistance(name, candidate);
    // Strictly less, so a tie keeps the earlier candidate. Swapped letters cost 2: "lable" is 2
    // from "label". An empty list gives an empty name.
    if (distance < best) {
      best = distance;
      nearest = candidate;
    }
  }
  return std::string(nearest);
}

}  // namespace ardeno::tools
