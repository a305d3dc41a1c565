// Which session each answer record belongs to.
#include "upload/answer_assignment.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "upload/diary_record.h"

namespace ardeno {

AnswerAssignment AssignAnswers(const std::vector<const ModifiedRecord*>& sessions,
                               const std::vector<const ModifiedRecord*>& answers) {
  // For each key, its sessions' begin times and positions, earliest first.
  std::unordered_map<std::string, std::vector<std::pair<double, std::size_t>>> byKey;
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    byKey[FieldOf(*sessions[i], 1)].emplace_back(PalmSecondsOf(*sessions[i]), i);
  }
  for (auto& [key, begins] : byKey) std::stable_sort(begins.begin(), begins.end(),
                                                     [](const auto& a, const auto& b) {
                                                       return a.first < b.first;
                                                     });

  AnswerAssignment assignment;
  assignment.ofSession.resize(sessions.size());
  for (const ModifiedRecord* answer : answers) {
    const std::string key = FieldOf(*answer, 1);
    if (key == "0") {
      assignment.auditEntries.push_back(answer);
      continue;
    }
    const auto found = byKey.find(key);
    if (found == byKey.end()) {
      assignment.withoutSession.push_back(answer);
      continue;
    }
    const auto& begins = found->second;
    const double time = PalmSecondsOf(*answer);
    auto after = std::upper_bound(begins.begin(), begins.end(), time,
                                  [](double t, const auto& begin) { return t < begin.first; });
    const auto owner = after == begins.begin() ? begins.begin() : std::prev(after);
    assignment.ofSession[owner->second].push_back(answer);
  }
  return assignment;
}

}  // namespace ardeno
