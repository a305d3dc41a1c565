// What one upload did with the handheld's dirty records.
#include "upload/upload_tally.h"

#include <algorithm>

namespace ardeno {

namespace {

std::string Counted(const RecordCounts& counts) {
  return std::to_string(counts.sessions) + " sessions, " + std::to_string(counts.answers) +
         " answers, " + std::to_string(counts.auditEntries) + " audit entries";
}

std::size_t Remaining(std::size_t dirty, std::size_t done) { return dirty > done ? dirty - done : 0; }

}  // namespace

std::size_t& RecordCounts::of(RecordKind kind) {
  switch (kind) {
    case RecordKind::Session: return sessions;
    case RecordKind::Answer: return answers;
    case RecordKind::AuditEntry: break;
  }
  return auditEntries;
}

RecordCounts& RecordCounts::operator+=(const RecordCounts& other) {
  sessions += other.sessions;
  answers += other.answers;
  auditEntries += other.auditEntries;
  return *this;
}

RecordCounts UploadTally::Left() const {
  return {Remaining(dirty.sessions, stored.sessions + alreadyStored.sessions),
          Remaining(dirty.answers, stored.answers + alreadyStored.answers),
          Remaining(dirty.auditEntries, stored.auditEntries + alreadyStored.auditEntries)};
}

bool UploadTally::Complete() const {
  const RecordCounts left = Left();
  return reasons.empty() && left.sessions == 0 && left.answers == 0 && left.auditEntries == 0;
}

void UploadTally::AddReason(const std::string& reason) {
  if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end()) {
    reasons.push_back(reason);
  }
}

std::string UploadSummaryLine(const UploadTally& tally) {
  return "Upload summary: stored " + Counted(tally.stored) + "; already stored " +
         Counted(tally.alreadyStored) + "; left on the handheld " + Counted(tally.Left());
}

std::string LeftOnHandheldLine(const UploadTally& tally) {
  std::string line = "Left on the handheld for the next HotSync: " + Counted(tally.Left());
  for (std::size_t i = 0; i < tally.reasons.size(); ++i) {
    line += (i == 0 ? " (" : "; ") + tally.reasons[i];
  }
  return tally.reasons.empty() ? line : line + ")";
}

}  // namespace ardeno
