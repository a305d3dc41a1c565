// The conduit's HotSync history row.
#include "sync/sync_history_row.h"

#include <unistd.h>

#include <climits>
#include <cmath>
#include <exception>

#include "logs/logs.h"
#include "platform/time_zones.h"
#include "studydb/sync_history.h"
#include "studydb/utc_time.h"

namespace ardeno {

namespace {

// The zeroed buffer is one byte longer than gethostname may fill, so the name ends in a null even
// when the call cuts it short. A failed call gives an empty name, and the start row is still
// attempted.
std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

std::int64_t Total(const RecordCounts& counts) {
  return static_cast<std::int64_t>(counts.sessions + counts.answers + counts.auditEntries);
}

void NoteUnwritten(const std::exception& failure) {
  WriteSyncLogEntry(std::string("HotSync history not written: ") + failure.what(), false);
}

}  // namespace

const char* ConduitVersion() { return ARDENO_VERSION; }

// A failed write leaves historyId_ empty, which makes Finish return at once, so the HotSync goes
// on without a history row.
SyncHistoryRow::SyncHistoryRow(SessionState& state) : state_(state) {
  try {
    // The bias goes in with its sign turned and rounded to a whole number: -60.0 is recorded as
    // 60.
    historyId_ = studydb::RecordSyncStart(
        *state_.connection,
        {state_.participantCode, studydb::LocalNowPlusBias(state_.zoneBias), HostName(),
         ConduitVersion(), platform::DesktopZoneName(), std::llround(-state_.zoneBias)});
    state_.historyId = historyId_;
  } catch (const std::exception& failure) {
    NoteUnwritten(failure);
  }
}

void SyncHistoryRow::Finish(const SyncNotes& notes, const UploadTally& tally) {
  if (!historyId_ || !state_.connection || !state_.connection->IsOpen()) return;
  studydb::SyncEnd end;
  end.endTime = studydb::LocalNowPlusBias(state_.zoneBias);
  // Unstored deletions come before a failure, and a failure before an incomplete upload. With "A"
  // deleted and failure "B" the detail reads "A; B".
  if (!notes.unstoredDeleted.empty()) {
    end.outcome = studydb::kOutcomeFailed;
    end.detail = notes.unstoredDeleted + (notes.failure.empty() ? "" : "; " + notes.failure);
  } else if (!notes.failure.empty()) {
    end.outcome = studydb::kOutcomeFailed;
    end.detail = notes.failure;
  } else if (!tally.Complete()) {
    end.outcome = studydb::kOutcomeIncomplete;
    end.detail = LeftOnHandheldLine(tally);
  } else {
    end.outcome = studydb::kOutcomeSucceeded;
    end.detail = DeletedOnHandheldLine(tally);
  }
  end.recordsStored = Total(tally.stored);
  end.recordsAlreadyStored = Total(tally.alreadyStored);
  end.recordsLeft = Total(tally.Left());
  end.protocolLoaded = notes.protocolLoaded;
  end.protocolVersion = tally.protocolVersion;
  end.clockSuspectSessions = static_cast<std::int64_t>(tally.clockSuspectSessions);
  const std::int64_t id = *historyId_;
  // Cleared before the write, so a second Finish does nothing even when RecordSyncEnd throws.
  historyId_.reset();
  try {
    studydb::RecordSyncEnd(*state_.connection, id, end);
  } catch (const std::exception& failure) {
    NoteUnwritten(failure);
  }
}

}  // namespace ardeno
