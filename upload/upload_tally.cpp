// What one upload did with the handheld's dirty records.
#include "upload/upload_tally.h"

#include <algorithm>

namespace ardeno {

namespace {

// Keeps the account of one upload and words it for two report lines. Dirty records minus those
// stored or already stored give the remainder, but the lines use it only once the upload has
// counted for itself; before that, both quote the counts taken on the handheld, database by
// database. Completeness asks for a zero remainder and no recorded reason.
std::string Counted(const RecordCounts& counts) {
  return std::to_string(counts.sessions) + " sessions, " + std::to_string(counts.answers) +
         " answers, " + std::to_string(counts.auditEntries) + " audit entries";
}

// What stays on the handheld, as the upload counted it or a count there found it.
std::string LeftText(const UploadTally& tally) {
  if (tally.countedByUpload) return Counted(tally.Left());
  std::string text;
  for (const HandheldCount& count : tally.onHandheld) {
    text += text.empty() ? "" : ", ";
    text += count.dirty ? std::to_string(*count.dirty) + " " + count.what
                        : count.database + " cannot be read: records there not counted";
  }
  return text;
}

// The counts are unsigned, so 2 dirty and 3 done must give 0 here rather than wrap round to a huge
// number.
std::size_t Remaining(std::size_t dirty, std::size_t done) { return dirty > done ? dirty - done : 0; }

}  // namespace

std::size_t& RecordCounts::of(RecordKind kind) {
  switch (kind) {
    case RecordKind::Session: return sessions;
    case RecordKind::Answer: return answers;
    case RecordKind::AuditEntry: break;
  }
  // Audit entries break out of the switch to here, so every path returns a counter the caller can
  // write through.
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
  // The search drops repeats and keeps the order in which the reasons first came up.
  if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end()) {
    reasons.push_back(reason);
  }
}

std::string UploadSummaryLine(const UploadTally& tally) {
  return "Upload summary: stored " + Counted(tally.stored) + "; already stored " +
         Counted(tally.alreadyStored) + "; left on the handheld " + LeftText(tally);
}

std::string LeftOnHandheldLine(const UploadTally& tally) {
  std::string line = "Left on the handheld for the next HotSync: " + LeftText(tally);
  for (std::size_t i = 0; i < tally.reasons.size(); ++i) {
    // Reasons a and b come out as " (a; b)"; the bracket is closed below only if one was opened
    // here.
    line += (i == 0 ? " (" : "; ") + tally.reasons[i];
  }
  return tally.reasons.empty() ? line : line + ")";
}

}  // namespace ardeno
