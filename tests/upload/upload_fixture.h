// The stage for the upload tests: a keyed study database in a temporary
// program folder with one account, protocol, participant and two
// questionnaires; a handheld folder with a HotSync session; recorded message
// boxes; a fixed clock; and the session state of an identified participant.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/sync_suite.h"
#include "studydb/connection.h"
#include "studydb/sql_routines.h"
#include "session/session_state.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/session_folder.h"
#include "tests/support/study_fixture.h"
#include "tests/support/time_fixtures.h"
#include "upload/upload_driver.h"
#include "upload/upload_tally.h"

namespace ardeno::testing {

class UploadTest : public ::testing::Test {
 protected:
  static constexpr const char* kCode = "P042";
  static constexpr const char* kAccount = "Acme Research";
  static constexpr const char* kProtocolSyncId = "SYNC-1";

  UploadTest()
      : environment_({&dialogs, nullptr, &clock, &study.folder()}) {
    std::setlocale(LC_TIME, "C");
    clock.now = 1700000000;  // 14 November 2023 22:13:20 UTC
    accountId = study.AddAccount(kAccount);
    protocolId = study.AddProtocol(accountId, "Mood Study", kProtocolSyncId);
    study.AddParticipant(kCode, protocolId);
    study.AddQuestionnaire(protocolId, "Morning", "Q-M");
    study.AddQuestionnaire(protocolId, "Evening", "Q-E");

    state.participantCode = kCode;
    state.accountName = kAccount;
    state.connection = std::make_shared<studydb::Connection>();
    state.connection->Open(studydb::GetConnectionString(state.debugMode));
  }
  // One upload of the handheld's diary, with a fresh tally.
  bool Upload() {
    tally = {};
    return UploadHandheldData(state, tally);
  }

  std::vector<std::uint32_t> AddDiaries(const std::string& dbname,
                                        const std::vector<Diary>& records) {
    return testing::AddDiaries(handheld.path(), dbname, records);
  }
  void AddHandheldProtocol(const std::string& syncId) {
    testing::AddHandheldProtocol(handheld.path(), "Mood Study", syncId);
  }
  std::vector<std::uint32_t> DirtyIds(const std::string& dbname) const {
    return testing::DirtyIds(handheld.path(), dbname);
  }

  // The local date-time of the fixed clock as the database stores it.
  std::string LocalNowText() const {
    char text[32];
    std::tm local{};
    localtime_r(&clock.now, &local);
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
  }

  std::vector<std::vector<std::string>> Sessions() {
    return study.Rows(
        "SELECT SessionID, ProtocolId, UniqueName, BeginTime, EndTime, ParticipantCode, "
        "SourceQuestionnaire, SourceAccount, LastServerUpdateTime, Dirty "
        "FROM tbl_DeviceSession ORDER BY SessionID");
  }
  std::vector<std::vector<std::string>> Results() {
    return study.Rows(
        "SELECT SessionID, ResultTime, Item, result, LastServerUpdateTime, Dirty "
        "FROM tbl_Result ORDER BY ResultId");
  }

  ScopedTimeZone zone{"UTC0"};
  StudyFixture study;
  SessionFolder handheld;
  RecordingDialogs dialogs;
  FixedClock clock;
  std::int64_t accountId = 0;
  std::int64_t protocolId = 0;
  SessionState state;
  UploadTally tally;

 private:
  platform::ScopedEnvironment environment_;
};

}  // namespace ardeno::testing
