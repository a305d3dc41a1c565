// The upload stage of the sync driver.
#include "sync/upload_stage.h"

#include "logs/logs.h"
#include "logs/outcome_report.h"
#include "platform/environment.h"
#include "studydb/participant_lookups.h"
#include "upload/upload_driver.h"

namespace ardeno {

bool RunUploadStage(SessionState& state, UploadTally& tally, SyncNotes& notes) {
  // The sync is recorded before the upload starts, so the participant's status is set to a
  // performed sync even when the upload then fails or leaves records behind.
  studydb::UpdateSyncStatus(*state.connection, state.participantId, studydb::kStatusPerformedSync,
                            state.zoneBias);
  if (UploadHandheldData(state, tally)) {
    // Success is claimed only when nothing stays behind on the handheld.
    if (tally.Complete()) {
      WriteOutcomeEntry("Success Uploading Ardeno Data to Desktop");
      studydb::UpdateSyncStatus(*state.connection, state.participantId,
                                studydb::kStatusUploadedData, state.zoneBias);
    } else {
      WriteOutcomeEntry(LeftOnHandheldLine(tally));
    }
    // An upload that ran but left records behind also returns true; only the log entry and the
    // status differ.
    return true;
  }
  notes.Fail("the upload failed");
  // No and Cancel both count as a refusal.
  return platform::dialogs().Show(
             "Update Protocol?  This may require deleting existing collected data!",
             platform::Buttons::YesNoCancel) == platform::Answer::Yes;
}

}  // namespace ardeno
