// The session import.
#include "upload/session_import.h"

#include <cstdio>
#include <map>

#include "handheld/diary_databases.h"
#include "logs/error_handler.h"
#include "platform/environment.h"
#include "platform/kill_point.h"
#include "platform/progress.h"
#include "platform/text_trim.h"
#include "studydb/database_handle.h"
#include "studydb/upload_lookups.h"
#include "studydb/utc_time.h"
#include "upload/answer_import.h"

namespace ardeno {

namespace {

// "yyyymmddhhnnss"
std::string SessionUniqueName(DesktopDateTime when) {
  // Each part is padded with zeros, so a time of 7:08:09 ends the name with 070809.
  const CalendarTime t = ToCalendar(when);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

// Takes the sessions in order and stores each with its answers in one unit of the batch. Run holds
// the loop and turns a failure into a report, ImportSession decides whether a session is already
// stored, unknown or new, and StoreUnit begins the unit and keeps or undoes it. marker_ follows
// the step reached, for the error text only.
class SessionImport {
 public:
  SessionImport(SessionState& state, UploadBatch& batch, std::int64_t protocolId)
      : state_(state), batch_(batch), protocolId_(protocolId) {}

  // Both lists must be equally long: answersOfSession is indexed by the session's place without a
  // check.
  bool Run(const std::vector<const ModifiedRecord*>& sessions,
           const std::vector<std::vector<const ModifiedRecord*>>& answersOfSession) {
    try {
      marker_ = 1;
      if (!sessions.empty()) marker_ = 3;
      for (std::size_t i = 0; i < sessions.size(); ++i) {
        ImportSession(*sessions[i], answersOfSession[i]);
        marker_ = 9;
        platform::ReportProgress("Uploading sessions", i + 1, sessions.size());
      }
      marker_ = 5;
      return true;
    } catch (const studydb::ConnectionLost&) {
      // Leaves the whole import, since no later session could be stored either; the caller gets
      // the exception instead of False.
      throw;
    } catch (const std::exception& failure) {
      // Drops the notes and rows of the session that failed. Units kept before it remain in the
      // batch and still go to a commit.
      batch_.UndoUnit();
      const std::string description = DescriptionOf(failure);
      batch_.LeaveFor("a session could not be stored: " + description);
      // The marker shows how far the session came: a failure while looking up the questionnaire
      // reports 4, one while adding the session row reports 7.
      ReportRunTimeError("TransformSessionXmlToDB: Error " + description + "liLoc:" +
                             std::to_string(marker_),
                         description, "TransformSessionXmlToDB");
      return false;
    }
  }

 private:
  void ImportSession(const ModifiedRecord& record,
                     const std::vector<const ModifiedRecord*>& answers) {
    const studydb::LedgerKey key = batch_.KeyOf(record, kSessionDatabase);
    // A stored session still has its answers processed, since some may not be in the ledger yet.
    // New ones are stored under the session id the ledger gave.
    if (const std::optional<std::int64_t> stored = batch_.FindStored(key)) {
      StoreUnit(answers, [&] {
        batch_.FoundStored(RecordKind::Session, key);
        batch_.UseStoredSession(*stored);
      });
      return;
    }

    const DesktopDateTime beginTime = state_.util().PalmTimeToVBDate(record.fields.time);
    const std::string uniqueName = SessionUniqueName(beginTime);
    marker_ = 4;
    const std::string questionnaire = TrimWhiteSpace(record.fields.f3);
    const std::string syncId = TrimWhiteSpace(record.fields.f5);

    const Questionnaire& found = LookUp(syncId);
    marker_ = 5;
    // Only a questionnaire that is known but has no name gets this substitute, because an unknown
    // one is left just below.
    const std::string name = found.name.empty() ? "QuestionnaireId: " + questionnaire : found.name;
    marker_ = 6;
    // No unit is begun here, so neither the session nor its answers are noted and all stay dirty.
    // The loop goes on, and Run can still return true.
    if (!found.known) {
      platform::dialogs().Show("Questionnaire " + questionnaire +
                                   " not found in this Ardeno Desktop.  It is possible this "
                                   "questionnaire was loaded with another copy of Ardeno "
                                   "Desktop. SyncId: " +
                                   syncId,
                               platform::Buttons::Ok);
      batch_.LeaveFor("questionnaire " + questionnaire + " not found in the study database");
      return;
    }
    marker_ = 7;

    studydb::DeviceSessionRow row;
    row.protocolId = protocolId_;
    row.uniqueName = uniqueName;
    row.beginTime = studydb::DateTime{beginTime};
    // The record gives a single time, so the session ends when it begins.
    row.endTime = row.beginTime;
    row.participantCode = state_.participantCode;
    row.sourceQuestionnaire = name;
    row.sourceAccount = state_.accountName;
    row.lastServerUpdateTime = studydb::LocalNowPlusBias(state_.zoneBias);
    StoreUnit(answers, [&] {
      batch_.AddSession(row, key);
      // Belongs inside the unit: beginning a unit resets the suspect mark that this call sets.
      batch_.NoteSessionTime(beginTime);
      marker_ = 8;
    });
  }

  // The questionnaire of a sync id: the study database does not change it
  // during a HotSync, so each is looked up once.
  struct Questionnaire {
    std::string name;
    // Set by the lookup of the id alone; an empty name does not make a questionnaire unknown.
    bool known = false;
  };
  // The returned reference stays valid while later ids are added, because a std::map does not move
  // its elements. Unknown questionnaires are cached too, but a lookup that throws leaves no entry.
  const Questionnaire& LookUp(const std::string& syncId) {
    const auto cached = questionnaires_.find(syncId);
    if (cached != questionnaires_.end()) return cached->second;
    Questionnaire found;
    const studydb::FirstValue name =
        studydb::QuestionnaireNameBySyncId(*state_.connection, syncId);
    // A server gone away is not a questionnaire missing: the failure has been
    // told, and nothing more can be stored.
    if (name.failed() && !state_.connection->handle()->StillCurrent()) {
      throw studydb::ConnectionLost(kErrRunTime, "The connection to the study database was lost.");
    }
    // Also reached when the name lookup failed on a connection that is still current; the name
    // then falls back as for an unnamed questionnaire.
    found.name = name.text;
    found.known = studydb::QuestionnaireIdBySyncId(*state_.connection, syncId).found ==
                  studydb::FirstValue::Found::Value;
    return questionnaires_.emplace(syncId, found).first->second;
  }

  // Stores the session (storeSession adds it or names the stored one) and its
  // answers in one unit; when an answer fails, the whole unit is undone.
  template <typename StoreSession>
  void StoreUnit(const std::vector<const ModifiedRecord*>& answers, StoreSession storeSession) {
    // Comes before storeSession, whose calls write their ids and counts into the unit begun here.
    // The session in turn comes before the answers, which are stored under it.
    batch_.BeginUnit(RecordKind::Answer);
    storeSession();
    platform::PassKillPoint("session stored");
    if (TransformResponseXmlToDB(state_, batch_, answers)) {
      batch_.KeepUnit();
    } else {
      // The failed answer has been reported already. Undoing also drops the session's id, so
      // session and answers stay dirty together while the import goes on with the next session.
      batch_.UndoUnit();
      batch_.LeaveFor("an answer could not be stored");
    }
  }

  SessionState& state_;
  UploadBatch& batch_;
  std::int64_t protocolId_;
  std::int16_t marker_ = 0;
  std::map<std::string, Questionnaire> questionnaires_;
};

}  // namespace

bool TransformSessionXmlToDB(SessionState& state, UploadBatch& batch,
                             const std::vector<const ModifiedRecord*>& sessions,
                             const std::vector<std::vector<const ModifiedRecord*>>& answersOfSession,
                             std::int64_t protocolId) {
  // The object lives for this call only, and so does its cache of questionnaires.
  return SessionImport(state, batch, protocolId).Run(sessions, answersOfSession);
}

}  // namespace ardeno
