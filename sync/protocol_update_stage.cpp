// The protocol update stage: finds the participant's protocol document, and
// when the handheld holds another protocol, replaces it with the document's.
#include "sync/protocol_update_stage.h"

#include "handheld/xml_document.h"
#include "platform/environment.h"
#include "studydb/participant_lookups.h"
#include "logs/logs.h"
#include "sync/protocol_file.h"
#include "transform/protocol_transform.h"

namespace ardeno {

namespace {

constexpr const char* kSessionTable = "Session-Tqvs";
constexpr const char* kAnswerTable = "Answer-Tqvs";

void Tell(const std::string& text) { platform::dialogs().Show(text, platform::Buttons::Ok); }

// Sessions on the handheld that no upload has taken over yet. An export that
// does not parse cannot prove there are none, so it counts as some.
long long CountUnprocessedSessions(SessionState& state) {
  const std::string exported =
      state.util().PalmDB2XML(kSessionTable, kTypedLayout, 0, true, false);
  if (exported.empty()) return 0;
  XmlDocument document;
  if (!document.LoadXml(exported)) return 1;
  return static_cast<long long>(ElementsByName(document.document(), "R").size());
}

// The new protocol's tables, or the empty text when the transformation failed
// or gave a document that would not load.
std::string TransformedProtocol(SessionState& state, const std::string& protocolFilePath) {
  std::string tables = transform::TranformTqvesXml(state, protocolFilePath, "");
  XmlDocument check;
  if (!tables.empty() && !check.LoadXml(tables)) tables.clear();
  if (tables.empty()) Tell("Error getting Protocol - New Protocol not loaded");
  return tables;
}

}  // namespace

void RunProtocolUpdateStage(SessionState& state) {
  studydb::Connection& connection = *state.connection;
  const std::string protocolName = studydb::LookupProtocolName(connection, state.participantCode);
  std::string path = ProtocolFilePath(state, protocolName);
  if (!FileExists(path)) {
    Tell("Could not find the protocol at " + path);
    return;
  }
  if (!ProtocolDiffers(state, path)) return;

  // The handheld's sessions and answers go only once the new protocol is ready,
  // so a failed transformation leaves the handheld as it was.
  if (CountUnprocessedSessions(state) > 0) {
    const auto answer =
        platform::dialogs().Show(" Delete Unprocessed Response Data to load new protocol? ",
                                 platform::Buttons::YesNoCancel);
    if (answer != platform::Answer::Yes) return;
    const std::string tables = TransformedProtocol(state, path);
    if (tables.empty()) return;
    const bool sessionsRemoved = state.util().cleardb(kSessionTable, 0);
    const bool answersRemoved = state.util().cleardb(kAnswerTable, 0);
    if (!sessionsRemoved || !answersRemoved) {
      Tell("Error clearing Session Or Result data - New Protocol not loaded");
      return;
    }
    state.synch().insertxmlpalmrecs(tables);
    studydb::UpdateSyncStatus(connection, state.participantId,
                              studydb::kStatusNewProtocolAfterDeleting, state.zoneBias);
    WriteSyncLogEntry("Downloaded New Ardeno Protocol", false);
  } else {
    const std::string tables = TransformedProtocol(state, path);
    if (tables.empty()) return;
    state.util().cleardb(kSessionTable, 0);
    state.util().cleardb(kAnswerTable, 0);
    state.synch().insertxmlpalmrecs(tables);
    WriteSyncLogEntry("Downloaded New Ardeno Protocol", false);
    studydb::UpdateSyncStatus(connection, state.participantId, studydb::kStatusNewProtocol,
                              state.zoneBias);
  }
}

}  // namespace ardeno
