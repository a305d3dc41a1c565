// Which session each answer record belongs to.
#include "upload/answer_assignment.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

namespace ardeno {

namespace {

// A record too short to hold a time counts as the earliest.
std::uint32_t SecondsOf(const ModifiedRecord& record) { return record.fields.time.value_or(0); }

}  // namespace

AnswerAssignment AssignAnswers(const std::vector<const ModifiedRecord*>& sessions,
                               const std::vector<const ModifiedRecord*>& answers) {
  // For each key, its sessions' begin times and positions, earliest first.
  // A record too short to hold a key shares the missing key with its like.
  using Begins = std::vector<std::pair<std::uint32_t, std::size_t>>;
  std::unordered_map<std::optional<std::int16_t>, Begins> byKey;
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    byKey[sessions[i]->fields.key].emplace_back(SecondsOf(*sessions[i]), i);
  }
  for (auto& [key, begins] : byKey) std::stable_sort(begins.begin(), begins.end(),
                                                     [](const auto& a, const auto& b) {
                                                       return a.first < b.first;
                                                     });

  AnswerAssignment assignment;
  assignment.ofSession.resize(sessions.size());
  for (const ModifiedRecord* answer : answers) {
    const std::optional<std::int16_t> key = answer->fields.key;
    if (key == kAuditSessionKey) {
      assignment.auditEntries.push_back(answer);
      continue;
    }
    const auto found = byKey.find(key);
    if (found == byKey.end()) {
      assignment.withoutSession.push_back(answer);
      continue;
    }
    const auto& begins = found->second;
    const std::uint32_t time = SecondsOf(*answer);
    auto after =
        std::upper_bound(begins.begin(), begins.end(), time,
                         [](std::uint32_t t, const auto& begin) { return t < begin.first; });
    const auto owner = after == begins.begin() ? begins.begin() : std::prev(after);
    assignment.ofSession[owner->second].push_back(answer);
  }
  return assignment;
}

}  // namespace ardeno
