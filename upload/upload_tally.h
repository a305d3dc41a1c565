// What one upload did with the handheld's dirty records: how many sessions,
// answers and audit entries it stored, found already stored, and left on the
// handheld, and why it left them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ardeno {

enum class RecordKind { Session, Answer, AuditEntry };

struct RecordCounts {
  std::size_t sessions = 0;
  std::size_t answers = 0;
  std::size_t auditEntries = 0;

  std::size_t& of(RecordKind kind);
  RecordCounts& operator+=(const RecordCounts& other);
};

struct UploadTally {
  RecordCounts dirty;  // every dirty record read, deleted ones aside
  RecordCounts stored;
  RecordCounts alreadyStored;
  std::vector<std::string> reasons;  // why records stay on the handheld, each once

  RecordCounts Left() const;
  bool Complete() const;
  void AddReason(const std::string& reason);
};

// "Upload summary: stored ...; already stored ...; left on the handheld ...".
std::string UploadSummaryLine(const UploadTally& tally);

// What stays on the handheld for the next HotSync, and why.
std::string LeftOnHandheldLine(const UploadTally& tally);

}  // namespace ardeno
