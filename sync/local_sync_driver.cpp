// The local sync driver: identifies the participant, runs the upload and
// protocol update stages and closes the study database. Its error path ends
// the process.
#include "sync/local_sync_driver.h"

#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "handheld/diary_databases.h"
#include "handheld/zone_bias.h"
#include "platform/environment.h"
#include "platform/text_trim.h"
#include "studydb/connection.h"
#include "studydb/participant_lookups.h"
#include "studydb/sql_routines.h"
#include "logs/error_handler.h"
#include "logs/logs.h"
#include "logs/outcome_report.h"
#include "sync/protocol_update_stage.h"
#include "sync/startup.h"
#include "sync/sync_history_row.h"
#include "sync/upload_stage.h"
#include "upload/upload_tally.h"

namespace ardeno {

namespace {

void CloseStudyDatabase(SessionState& state) {
  if (state.connection) state.connection->Close();
  state.connection.reset();
}

// The summary line. What the upload did not count itself (it stopped early or
// could not read a database), or what a protocol load removed since, is
// counted on the handheld now.
std::string SummaryLine(SessionState& state, UploadTally& tally, const SyncNotes& notes) {
  if (!notes.unstoredDeleted.empty()) tally.countedByUpload = false;
  if (!tally.countedByUpload) tally.onHandheld = CountDirtyOnHandheld(state.util());
  return UploadSummaryLine(tally);
}

// Stages 1 to 4; returns after the closing step. The history row, once
// written, is completed here or on the error path.
void SyncParticipant(SessionState& state, UploadTally& tally, SyncNotes& notes,
                     std::optional<SyncHistoryRow>& history) {
  const std::string code = state.util().getsettings(kParticipantSetting, kPersonalizationDatabase);
  if (code.empty()) return;
  state.zoneBias = GetZoneBias();

  state.connection = std::make_shared<studydb::Connection>();
  state.connection->Open(studydb::GetConnectionString(state.debugMode));
  state.participantCode = TrimBlanks(code);
  history.emplace(state);
  state.accountName = studydb::LookupAccountName(*state.connection, state.participantCode);
  state.participantId = studydb::GetUserId(*state.connection, state.participantCode);

  if (state.accountName.empty() || state.participantId == 0) {
    const std::string text = "Could not find Active Account for this participant :" +
                             state.participantCode +
                             ". Please verify Participant Id under settings on Palm ";
    platform::dialogs().Show(text, platform::Buttons::Ok);
    notes.Fail(text);
  } else if (RunUploadStage(state, tally, notes)) {
    RunProtocolUpdateStage(state, notes);
  }
  history->Finish(notes, tally);
  CloseStudyDatabase(state);
}

}  // namespace

// Every HotSync ends its sync log with what became of the handheld's records.
void LocalDBSync(SessionState& state) {
  UploadTally tally;
  SyncNotes notes;
  std::optional<SyncHistoryRow> history;
  try {
    SyncParticipant(state, tally, notes, history);
  } catch (const std::exception& failure) {
    const std::string description = DescriptionOf(failure);
    platform::dialogs().Show(description, platform::Buttons::Ok);
    WriteHotSyncLog(description, "LocalDBSync", 0);
    notes.Fail(description);
    if (history) history->Finish(notes, tally);
    CloseStudyDatabase(state);
    WriteOutcomeEntry(SummaryLine(state, tally, notes));
    EndOfProgram(kExitDriverFailed);
  }
  WriteOutcomeEntry(SummaryLine(state, tally, notes));
}

}  // namespace ardeno
