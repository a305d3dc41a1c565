// The protocol update stage: finds the participant's protocol document, and
// when the handheld holds another protocol, replaces it with the document's.
#include "sync/protocol_update_stage.h"

#include "handheld/diary_databases.h"
#include "handheld/iso_date_time.h"
#include "platform/environment.h"
#include "platform/kill_point.h"
#include "studydb/participant_lookups.h"
#include "logs/logs.h"
#include "sync/protocol_file.h"
#include "transform/protocol_transform.h"

namespace ardeno {

namespace {

// The participant's status after a load that did not reach the handheld whole.
constexpr const char* kStatusProtocolNotLoaded = "New Protocol not loaded";
constexpr const char* kProtocolNotLoaded = "New Ardeno Protocol not loaded";

void Tell(const std::string& text, SyncNotes& notes) {
  platform::dialogs().Show(text, platform::Buttons::Ok);
  notes.Fail(text);
}

// Sessions and alarm audit entries on the handheld that no upload has taken
// over yet. A database that cannot be read cannot prove it holds none.
bool HoldsUnprocessedData(SessionState& state) {
  for (const char* table : {kSessionDatabase, kAnswerDatabase}) {
    const auto count = state.util().ModifiedRecordCount(table);
    if (!count || *count > 0) return true;
  }
  return false;
}

// The new protocol's tables, every one of them built, or the empty text when
// the transformation failed anywhere; nothing on the handheld has changed yet.
std::string TransformedProtocol(SessionState& state, const std::string& protocolFilePath,
                                SyncNotes& notes) {
  const std::string tables = transform::TranformTqvesXml(state, protocolFilePath, "");
  if (tables.empty()) {
    Tell("Error getting Protocol - New Protocol not loaded", notes);
    WriteSyncLogEntry(kProtocolNotLoaded, false);
  }
  return tables;
}

// Removes the sessions and answers; true when both are gone.
bool RemoveCollectedData(SessionState& state) {
  platform::PassKillPoint("removing sessions");
  const bool sessionsRemoved = state.util().cleardb(kSessionDatabase, 0);
  platform::PassKillPoint("removing answers");
  const bool answersRemoved = state.util().cleardb(kAnswerDatabase, 0);
  return sessionsRemoved && answersRemoved;
}

// Writes the nine tables. The old protocol row goes first and the new one comes
// last (it carries the date the next HotSync compares), so a load cut short
// anywhere leaves a handheld that asks for the protocol again.
bool WriteProtocolTables(SessionState& state, const std::string& tables) {
  platform::PassKillPoint("removing the protocol table");
  if (!state.util().cleardb(kProtocolDatabase, 0)) return false;
  return state.synch().InsertTablesKeyLast(tables, kProtocolDatabase, "Loading protocol tables");
}

void ReportFailedLoad(SessionState& state, SyncNotes& notes) {
  Tell("Error writing Protocol to the handheld - New Protocol not loaded", notes);
  WriteSyncLogEntry(kProtocolNotLoaded, false);
  studydb::UpdateSyncStatus(*state.connection, state.participantId,
                            kStatusProtocolNotLoaded, state.zoneBias);
}

}  // namespace

void RunProtocolUpdateStage(SessionState& state, SyncNotes& notes) {
  studydb::Connection& connection = *state.connection;
  const std::string protocolName = ProtocolNameOfParticipant(connection, state.participantCode);
  std::string path = ProtocolFilePath(state, protocolName);
  if (!FileExists(path)) {
    Tell("Could not find the protocol at " + path, notes);
    return;
  }
  std::string documentName, documentDate;
  GetProtocolInfoFromXml(path, documentName, documentDate);
  const bool documentHasProtocol = !documentName.empty() || !documentDate.empty();
  if (documentHasProtocol && !DateTimeFromIsoText(documentDate)) {
    Tell("Could not read the datemodified \"" + documentDate + "\" of the protocol at " + path +
         " - New Protocol not loaded",
         notes);
    return;
  }
  if (!ProtocolDiffers(state, documentName, documentDate)) return;

  // The sessions and answers go only once the new protocol is ready, so a
  // failed transformation leaves the handheld as it was.
  const bool unprocessed = HoldsUnprocessedData(state);
  if (unprocessed) {
    const auto answer =
        platform::dialogs().Show(" Delete Unprocessed Response Data to load new protocol? ",
                                 platform::Buttons::YesNoCancel);
    if (answer != platform::Answer::Yes) return;
  }
  const std::string tables = TransformedProtocol(state, path, notes);
  if (tables.empty()) return;
  if (!RemoveCollectedData(state) && unprocessed) {
    Tell("Error clearing Session Or Result data - New Protocol not loaded", notes);
    return;
  }
  if (!WriteProtocolTables(state, tables)) {
    ReportFailedLoad(state, notes);
    return;
  }
  notes.protocolLoaded = true;
  if (unprocessed) {
    studydb::UpdateSyncStatus(connection, state.participantId,
                              studydb::kStatusNewProtocolAfterDeleting, state.zoneBias);
    WriteSyncLogEntry("Downloaded New Ardeno Protocol", false);
  } else {
    WriteSyncLogEntry("Downloaded New Ardeno Protocol", false);
    studydb::UpdateSyncStatus(connection, state.participantId, studydb::kStatusNewProtocol,
                              state.zoneBias);
  }
}

}  // namespace ardeno
