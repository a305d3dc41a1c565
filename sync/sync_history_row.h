// The conduit's row in the HotSync history: written once the study database
// is open, completed when the HotSync ends, whatever its outcome. A history
// that cannot be written is noted in the sync log and never stops the HotSync.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "session/session_state.h"
#include "upload/upload_tally.h"

namespace ardeno {

// What the stages tell the history about their HotSync.
struct SyncNotes {
  std::string failure;  // the first thing that went wrong, empty when nothing did
  bool protocolLoaded = false;
  // What a protocol load removed that no upload had stored, empty when nothing.
  std::string unstoredDeleted;

  void Fail(const std::string& what) {
    if (failure.empty()) failure = what;
  }
};

class SyncHistoryRow {
 public:
  // Writes the start row for the session state's participant.
  explicit SyncHistoryRow(SessionState& state);
  // Completes the row from the notes and the upload's tally; only the first call writes.
  void Finish(const SyncNotes& notes, const UploadTally& tally);

 private:
  SessionState& state_;
  std::optional<std::int64_t> historyId_;
};

// The conduit's version, as ardenosync --version prints it.
const char* ConduitVersion();

}  // namespace ardeno
