// The upload stage of the sync driver.
#include "sync/upload_stage.h"

#include "platform/environment.h"
#include "studydb/participant_lookups.h"
#include "logs/logs.h"
#include "upload/upload_driver.h"

namespace ardeno {

bool RunUploadStage(SessionState& state) {
  studydb::UpdateSyncStatus(*state.connection, state.participantId, studydb::kStatusPerformedSync,
                            state.zoneBias);
  if (UploadHandheldData(state)) {
    WriteSyncLogEntry("Success Uploading Ardeno Data to Desktop", false);
    studydb::UpdateSyncStatus(*state.connection, state.participantId,
                              studydb::kStatusUploadedData, state.zoneBias);
    return true;
  }
  return platform::dialogs().Show(
             "Update Protocol?  This may require deleting existing collected data!",
             platform::Buttons::YesNoCancel) == platform::Answer::Yes;
}

}  // namespace ardeno
