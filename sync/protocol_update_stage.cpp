// The protocol update stage: finds the participant's protocol document, and
// when the handheld holds another protocol, replaces it with the document's.
#include "sync/protocol_update_stage.h"

#include <optional>
#include <string>
#include <vector>

#include "handheld/diary_databases.h"
#include "handheld/iso_date_time.h"
#include "handheld/record_limit.h"
#include "handheld/synch.h"
#include "platform/environment.h"
#include "platform/kill_point.h"
#include "studydb/participant_lookups.h"
#include "logs/error_handler.h"
#include "logs/logs.h"
#include "logs/outcome_report.h"
#include "sync/protocol_file.h"
#include "transform/protocol_document_path.h"
#include "transform/protocol_transform.h"
#include "upload/upload_tally.h"

namespace ardeno {

namespace {

// The participant's status after a load that did not reach the handheld whole.
constexpr const char* kStatusProtocolNotLoaded = "New Protocol not loaded";
constexpr const char* kProtocolNotLoaded = "New Ardeno Protocol not loaded";
constexpr const char* kDeletedUnstored = "Deleted from the handheld before they were stored: ";

void Tell(const std::string& text, SyncNotes& notes) {
  platform::dialogs().Show(text, platform::Buttons::Ok);
  notes.Fail(text);
}

// What no upload has stored yet, said in the sync log, once the user agreed
// to delete it: the empty text when there is nothing, nullopt when declined.
// A database that cannot be read cannot prove it holds none.
std::optional<std::string> UnstoredDataToDelete(SessionState& state) {
  const std::vector<HandheldCount> unstored = CountDirtyOnHandheld(state.util());
  if (!AnyOnHandheld(unstored)) return "";
  const std::string counts = HandheldCountsText(unstored);
  WriteSyncLogEntry("Not stored in the study database yet: " + counts, false);
  const auto answer =
      platform::dialogs().Show(" Delete Unprocessed Response Data to load new protocol? ",
                               platform::Buttons::YesNoCancel);
  if (answer != platform::Answer::Yes) return std::nullopt;
  return counts;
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

void ReportFailedLoad(SessionState& state, const std::string& why, SyncNotes& notes) {
  Tell(why + " - New Protocol not loaded", notes);
  WriteSyncLogEntry(kProtocolNotLoaded, false);
  studydb::UpdateSyncStatus(*state.connection, state.participantId,
                            kStatusProtocolNotLoaded, state.zoneBias);
}

// The nine tables with every record built and measured, before anything on
// the handheld changes; nothing, once told, when one of them cannot be written.
std::optional<BuiltTables> BuiltProtocolTables(SessionState& state, const std::string& path,
                                               const std::string& tables, SyncNotes& notes) {
  std::optional<BuiltTables> built;
  try {
    built = state.synch().BuildTables(tables, "Loading protocol tables");
  } catch (const std::exception& failure) {
    ReportFailedLoad(state, "Error building the protocol tables of " + path + ": " +
                                DescriptionOf(failure), notes);
    return std::nullopt;
  }
  if (built && built->oversized) {
    ReportFailedLoad(state, OversizedRowText(path, *built->oversized), notes);
    return std::nullopt;
  }
  return built;
}

}  // namespace

void RunProtocolUpdateStage(SessionState& state, SyncNotes& notes) {
  studydb::Connection& connection = *state.connection;
  const std::string protocolName =
      studydb::LookupProtocolName(connection, state.participantCode);
  std::string path = transform::ProtocolFilePath(state.accountName, protocolName);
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
  const std::optional<std::string> unstored = UnstoredDataToDelete(state);
  if (!unstored) return;
  const bool unprocessed = !unstored->empty();
  const std::string tables = TransformedProtocol(state, path, notes);
  if (tables.empty()) return;
  const std::optional<BuiltTables> built = BuiltProtocolTables(state, path, tables, notes);
  if (!built) return;
  const bool removed = RemoveCollectedData(state);
  if (unprocessed) {
    notes.unstoredDeleted = kDeletedUnstored + *unstored;
    WriteOutcomeEntry(notes.unstoredDeleted);
  }
  if (!removed && unprocessed) {
    Tell("Error clearing Session Or Result data - New Protocol not loaded", notes);
    return;
  }
  if (!state.synch().InsertTablesTogether(built->databases)) {
    ReportFailedLoad(state, "Error writing Protocol to the handheld", notes);
    return;
  }
  notes.protocolLoaded = true;
  if (unprocessed) {
    studydb::UpdateSyncStatus(connection, state.participantId,
                              studydb::kStatusNewProtocolAfterDeleting, state.zoneBias);
    WriteOutcomeEntry("Downloaded New Ardeno Protocol");
  } else {
    WriteOutcomeEntry("Downloaded New Ardeno Protocol");
    studydb::UpdateSyncStatus(connection, state.participantId, studydb::kStatusNewProtocol,
                              state.zoneBias);
  }
}

}  // namespace ardeno
