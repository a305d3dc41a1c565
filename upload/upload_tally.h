// What one upload did with the handheld's dirty records: how many sessions,
// answers and audit entries it stored, found already stored, and left on the
// handheld, and why it left them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "handheld/solvane_util.h"

namespace ardeno {

enum class RecordKind { Session, Answer, AuditEntry };

struct RecordCounts {
  std::size_t sessions = 0;
  std::size_t answers = 0;
  std::size_t auditEntries = 0;

  std::size_t& of(RecordKind kind);
  RecordCounts& operator+=(const RecordCounts& other);
};

// The dirty records a count found in one diary database on the handheld, or
// nothing when the database cannot be read.
struct HandheldCount {
  std::string database;
  std::string what;  // "sessions", "answers and audit entries"
  std::optional<std::size_t> dirty;
};

// What the diary databases on the handheld hold dirty now, deleted records aside or not.
std::vector<HandheldCount> CountDirtyOnHandheld(CSolvaneUtil& util);

// "22 sessions, 108 answers and audit entries", naming a database that cannot be read.
std::string HandheldCountsText(const std::vector<HandheldCount>& counts);

// True unless every count was made and found none.
bool AnyOnHandheld(const std::vector<HandheldCount>& counts);

struct UploadTally {
  RecordCounts dirty;  // every dirty record read, deleted ones aside
  RecordCounts stored;
  RecordCounts alreadyStored;
  // Marked deleted on the handheld, or answers of a session so marked: never
  // uploaded, and not waiting for an upload either.
  RecordCounts deletedOnHandheld;
  std::vector<std::string> reasons;  // why records stay on the handheld, each once
  // Set once the upload has read both diary databases; until then what stays
  // on the handheld is what `onHandheld` found there.
  bool countedByUpload = false;
  std::vector<HandheldCount> onHandheld;
  // The version the handheld's protocol table held, once the upload read it.
  std::optional<std::string> protocolVersion;
  // Sessions stored whose times the handheld's clock cannot have given.
  std::size_t clockSuspectSessions = 0;

  RecordCounts Left() const;
  bool Complete() const;
  void AddReason(const std::string& reason);
};

// "Upload summary: stored ...; already stored ...; left on the handheld ...",
// never a count that was not made: a database that cannot be read is named.
std::string UploadSummaryLine(const UploadTally& tally);

// "N sessions deleted on the handheld were not uploaded; M answers ...", or
// the empty text when the handheld deleted none.
std::string DeletedOnHandheldLine(const UploadTally& tally);

// What stays on the handheld for the next HotSync, and why.
std::string LeftOnHandheldLine(const UploadTally& tally);

}  // namespace ardeno
