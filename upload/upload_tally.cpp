// What one upload did with the handheld's dirty records.
#include "upload/upload_tally.h"

#include <algorithm>
#include <utility>

#include "handheld/diary_databases.h"

namespace ardeno {

namespace {

std::string Counted(const RecordCounts& counts) {
  return std::to_string(counts.sessions) + " sessions, " + std::to_string(counts.answers) +
         " answers, " + std::to_string(counts.auditEntries) + " audit entries";
}

// What stays on the handheld, as the upload counted it or a count there found it.
std::string LeftText(const UploadTally& tally) {
  // Until both diary databases have been read, the tally's own counts are still zero, so Left()
  // would claim that nothing stays behind; the count made on the handheld is told instead.
  return tally.countedByUpload ? Counted(tally.Left()) : HandheldCountsText(tally.onHandheld);
}

// The counts are unsigned, so a plain subtraction would wrap to a huge number if more were done
// than read: 3 dirty and 5 done gives 0.
std::size_t Remaining(std::size_t dirty, std::size_t done) { return dirty > done ? dirty - done : 0; }

}  // namespace

std::vector<HandheldCount> CountDirtyOnHandheld(CSolvaneUtil& util) {
  std::vector<HandheldCount> counts;
  // Answers and audit entries share one database, so this count cannot tell them apart.
  for (const auto& [database, what] : {std::pair{kSessionDatabase, "sessions"},
                                       std::pair{kAnswerDatabase, "answers and audit entries"}}) {
    counts.push_back({database, what, util.ModifiedRecordCount(database)});
  }
  return counts;
}

std::string HandheldCountsText(const std::vector<HandheldCount>& counts) {
  std::string text;
  for (const HandheldCount& count : counts) {
    text += text.empty() ? "" : ", ";
    // This tests whether a count was made, not whether it is above zero: a count of 0 reads "0
    // sessions".
    text += count.dirty ? std::to_string(*count.dirty) + " " + count.what
                        : count.database + " cannot be read: records there not counted";
  }
  return text;
}

bool AnyOnHandheld(const std::vector<HandheldCount>& counts) {
  // A database without a count is taken as holding records, since nothing shows that it is empty.
  // An empty list gives false.
  return std::any_of(counts.begin(), counts.end(),
                     [](const HandheldCount& count) { return !count.dirty || *count.dirty > 0; });
}

std::size_t& RecordCounts::of(RecordKind kind) {
  switch (kind) {
    case RecordKind::Session: return sessions;
    case RecordKind::Answer: return answers;
    case RecordKind::AuditEntry: break;
  }
  // Audit entries leave the switch to end here, so the function returns a reference on every path.
  return auditEntries;
}

RecordCounts& RecordCounts::operator+=(const RecordCounts& other) {
  sessions += other.sessions;
  answers += other.answers;
  auditEntries += other.auditEntries;
  return *this;
}

RecordCounts UploadTally::Left() const {
  // Records found already stored are settled like those stored now: 10 dirty, 6 stored and 3
  // already stored leave 1.
  return {Remaining(dirty.sessions, stored.sessions + alreadyStored.sessions),
          Remaining(dirty.answers, stored.answers + alreadyStored.answers),
          Remaining(dirty.auditEntries, stored.auditEntries + alreadyStored.auditEntries)};
}

bool UploadTally::Complete() const {
  const RecordCounts left = Left();
  // A reason alone makes the upload incomplete, even with all counts at zero, as when a database
  // could not be read.
  return reasons.empty() && left.sessions == 0 && left.answers == 0 && left.auditEntries == 0;
}

void UploadTally::AddReason(const std::string& reason) {
  // Only an identical text is dropped; the reasons keep the order in which they first came.
  if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end()) {
    reasons.push_back(reason);
  }
}

std::string UploadSummaryLine(const UploadTally& tally) {
  return "Upload summary: stored " + Counted(tally.stored) + "; already stored " +
         Counted(tally.alreadyStored) + "; left on the handheld " + LeftText(tally);
}

std::string DeletedOnHandheldLine(const UploadTally& tally) {
  std::string line;
  for (const auto& [count, what] : {std::pair{tally.deletedOnHandheld.sessions, " sessions"},
                                    std::pair{tally.deletedOnHandheld.answers, " answers"}}) {
    if (count == 0) continue;
    line += (line.empty() ? "" : "; ") + std::to_string(count) + what +
            " deleted on the handheld were not uploaded";
  }
  return line;
}

std::string LeftOnHandheldLine(const UploadTally& tally) {
  std::string line = "Left on the handheld for the next HotSync: " + LeftText(tally);
  for (std::size_t i = 0; i < tally.reasons.size(); ++i) {
    // The first reason opens the parenthesis that the return closes: two reasons give " (first;
    // second)", none gives no parenthesis.
    line += (i == 0 ? " (" : "; ") + tally.reasons[i];
  }
  return tally.reasons.empty() ? line : line + ")";
}

}  // namespace ardeno
