// The upload driver over a real handheld folder and a keyed study database.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/palm_journaled_file.h"
#include "platform/palm_store.h"
#include "studydb/database_handle.h"
#include "tests/upload/upload_fixture.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

// Diary records are placed in a handheld folder, Upload runs the driver on them, and the tests
// compare the study database's rows, the records still marked dirty, the sync log and the message
// boxes. The handheld's protocol is added before uploading because its sync id is what ties the
// diary to a protocol row in the study database. Times are exact because the fixture fixes both
// the clock and the time zone.
class UploadDriverTest : public UploadTest {};

TEST_F(UploadDriverTest, StoresAuditEntriesSessionsAndAnswersAndClearsTheirDirtyFlags) {
  AddHandheldProtocol(kProtocolSyncId);
  const std::uint32_t morning = PalmTime(2004, 3, 5, 7, 30, 0);
  const std::uint32_t evening = PalmTime(2004, 3, 5, 19, 8, 9);
  AddDiaries("Session-Tqvs", {{1, morning, "QM", "", "Q-M"},
                                                      {2, evening, "QE", "", "Q-E"}});
  // The leading number ties an answer to its session, and 0 marks an audit entry that belongs to
  // none. Answers are deliberately interleaved: "energy" of session 1 follows "sleep" of session
  // 2, yet the results come out grouped by session. The last entry is not dirty, so it must not
  // appear among them.
  AddDiaries(
      "Answer-Tqvs", {{0, PalmTime(2004, 3, 5, 7, 0, 0), "", "Alarm", "Fired"},
                      {1, morning + 10, "", " mood ", " 5 "},
                      {2, evening + 5, "", "sleep", "7 hours"},
                      {1, morning + 20, "", "energy", "low"},
                      {0, PalmTime(2004, 3, 5, 7, 5, 0), "", "Alarm", "Snoozed"},
                      {1, morning + 30, "", "stale", "already uploaded", false}});

  EXPECT_TRUE(Upload());

  const std::string id = std::to_string(protocolId);
  const std::string now = LocalNowText();
  // Both audit entries share one "Alarm Audit" session that begins and ends at the first entry's
  // time. Its UniqueName joins the date and time parts without padding, so 2004, 3, 5, 7, 0, 0
  // gives "200435700", while a diary session's name is padded: "20040305073000".
  EXPECT_EQ(Sessions(),
            (Rows{{"1", id, "200435700", "2004-03-05 07:00:00", "2004-03-05 07:00:00", kCode,
                   "Alarm Audit", kAccount, now, "True"},
                  {"2", id, "20040305073000", "2004-03-05 07:30:00", "2004-03-05 07:30:00", kCode,
                   "Morning", kAccount, now, "True"},
                  {"3", id, "20040305190809", "2004-03-05 19:08:09", "2004-03-05 19:08:09", kCode,
                   "Evening", kAccount, now, "True"}}));
  // An audit entry's item joins its two texts, and its result is its time written as
  // month/day/year. For ordinary answers the blanks around item and result are trimmed, and the
  // time is the answer's own: 19:08:09 plus 5 seconds gives 19:08:14.
  EXPECT_EQ(Results(),
            (Rows{{"1", "2004-03-05 07:00:00", "Alarm - Fired", "03/05/04 07:00:00", now, "True"},
                  {"1", "2004-03-05 07:05:00", "Alarm - Snoozed", "03/05/04 07:05:00", now, "True"},
                  {"2", "2004-03-05 07:30:10", "mood", "5", now, "True"},
                  {"2", "2004-03-05 07:30:20", "energy", "low", now, "True"},
                  {"3", "2004-03-05 19:08:14", "sleep", "7 hours", now, "True"}}));
  EXPECT_TRUE(DirtyIds("Session-Tqvs").empty());
  EXPECT_TRUE(DirtyIds("Answer-Tqvs").empty());
  // The streamed text is evaluated just when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(dialogs.boxes().empty()) << dialogs.Texts().front();
}

TEST_F(UploadDriverTest, ASecondUploadFindsNothingNew) {
  AddHandheldProtocol(kProtocolSyncId);
  AddDiaries("Session-Tqvs", {{1, PalmTime(2004, 3, 5, 7, 30, 0), "QM", "", "Q-M"}});
  AddDiaries("Answer-Tqvs", {{1, PalmTime(2004, 3, 5, 7, 31, 0), "", "mood", "5"},
                             {0, PalmTime(2004, 3, 5, 7, 0, 0), "", "Alarm", "Fired"}});
  ASSERT_TRUE(Upload());
  const Rows sessions = Sessions();
  const Rows results = Results();
  // The first upload's lines are dropped so that the loop below judges the second upload alone.
  handheld.ClearSyncLog();

  EXPECT_TRUE(Upload());
  EXPECT_EQ(Sessions(), sessions);
  EXPECT_EQ(Results(), results);
  for (const std::string& line : handheld.SyncLog()) {
    EXPECT_EQ(line.find("No "), std::string::npos) << line;  // tables without rows log nothing
  }
  EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(UploadDriverTest, EmptyDiaryDatabasesLogThatThereIsNothingToUpload) {
  AddHandheldProtocol(kProtocolSyncId);
  AddDiaries("Session-Tqvs", {});
  EXPECT_TRUE(Upload());
  const auto log = handheld.SyncLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "No Responses to upload"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "No Sessions data to upload"), log.end());
  EXPECT_TRUE(Sessions().empty());
}

// Marks a case whose extra row is inserted without an explicit ProtocolId. It cannot be 0, because
// one case asks for a row with that id.
constexpr std::int64_t kChosenByDatabase = -1;

// Sessions deleted on the handheld are purged after the upload; a purge that
// cannot write the database (a folder where its journal's temporary file
// belongs) is said in the sync log, the rest of the upload stands, and the
// deleted session is still there for the next upload to purge.
TEST_F(UploadDriverTest, DeletedRecordsThatCannotBePurgedAreSaidAndPurgedNextTime) {
  AddHandheldProtocol(kProtocolSyncId);
  AddDiaries("Answer-Tqvs", {{0, PalmTime(2004, 3, 5, 7, 0, 0), "", "Alarm", "Fired"}});
  AddDiaries("Session-Tqvs", {});
  // The record is both dirty and deleted, so it would count as new data if the deletion were
  // overlooked; the last check of this test shows that it is not imported.
  platform::PalmStore(handheld.path())
      .WriteRecord("Session-Tqvs", 0, 0, platform::kRecordDirty | platform::kRecordDeleted,
                   DiaryRecord(1, PalmTime(2004, 3, 5, 7, 30, 0), "QM", "", "Q-M"));
  const fs::path sessions = handheld.SettledFile("Session-Tqvs");
  // The name has to match the journal's temporary file exactly, process id included, or the purge
  // would succeed and the test would prove nothing.
  const fs::path obstacle =
      handheld.path() / ("." + platform::JournalPathOf(sessions).filename().string() + ".tmp-" +
                         std::to_string(::getpid()));
  // The inner folder keeps the obstacle non-empty, so a plain remove or a rename onto it fails as
  // well.
  fs::create_directories(obstacle / "inside");

  EXPECT_TRUE(Upload());
  const auto log = handheld.SyncLog();
  // Compared as a prefix, since the reason for the failure follows the last colon.
  const std::string said = "Deleted records of Session-Tqvs could not be purged: Cannot create " +
                           obstacle.string() + ": ";
  EXPECT_NE(std::find_if(log.begin(), log.end(),
                         [&](const std::string& line) { return line.starts_with(said); }),
            log.end())
      << ::testing::PrintToString(log);
  EXPECT_EQ(study.Rows("SELECT Item FROM tbl_Result"), (Rows{{"Alarm - Fired"}}));
  EXPECT_TRUE(DirtyIds("Answer-Tqvs").empty());
  EXPECT_EQ(handheld.Load("Session-Tqvs")->records.size(), 1u);
  EXPECT_TRUE(dialogs.boxes().empty()) << dialogs.Texts().front();

  // With the obstacle gone, the next upload must purge the leftover record although no new diary
  // data was added.
  fs::remove_all(obstacle);
  handheld.ClearSyncLog();
  EXPECT_TRUE(Upload());
  EXPECT_TRUE(handheld.Load("Session-Tqvs")->records.empty());
  EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_DeviceSession WHERE SourceQuestionnaire = "
                        "'Morning'"),
            "0");
}

// How the handheld's protocol is found in the study database, and what follows.
struct ProtocolCase {
  // Becomes the suffix of the test's name, so it must be unique and hold just letters, digits and
  // underscores.
  const char* name;
  bool handheldProtocol;
  const char* handheldSyncId;
  const char* extraRowSyncId;  // a further protocol row, or nullptr
  std::int64_t extraRowId;     // its ProtocolId, or kChosenByDatabase
  // A true result does not mean that data was imported: with no protocol on the handheld, or with
  // an empty sync id that matches no row, the upload succeeds and leaves the sessions alone.
  bool expectedResult;
  bool expectedBox;
  bool expectedImport;
};

// The parameter comes from WithParamInterface because UploadTest already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class ProtocolLookupTest : public UploadTest,
                           public ::testing::WithParamInterface<ProtocolCase> {};

TEST_P(ProtocolLookupTest, DecidesWhetherTheImportsRun) {
  const ProtocolCase& c = GetParam();
  // Starts as the fixture's own protocol and becomes the extra row's id when a case adds one,
  // since in those cases a successful lookup must lead there.
  std::int64_t expectedProtocol = protocolId;
  if (c.extraRowSyncId) {
    expectedProtocol = c.extraRowId != kChosenByDatabase
                           ? study.Insert("INSERT INTO tbl_Protocol (ProtocolId, AccountId, Name, "
                                          "SyncId) VALUES (?, ?, 'Other', ?)",
                                          {c.extraRowId, accountId, c.extraRowSyncId})
                           : study.AddProtocol(accountId, "Other", c.extraRowSyncId);
  }
  if (c.handheldProtocol) AddHandheldProtocol(c.handheldSyncId);
  AddDiaries("Session-Tqvs", {{1, PalmTime(2004, 3, 5, 7, 30, 0), "QM", "", "Q-M"}});

  EXPECT_EQ(Upload(), c.expectedResult);

  std::vector<std::string> expectedBoxes;
  if (c.expectedBox) {
    expectedBoxes.push_back(
        "Could not find Protocol Id for Mood Study in the Ardeno Desktop and cannot process the "
        "data upload ");
  }
  // The whole list is compared, so an unexpected box fails the cases that expect none.
  EXPECT_EQ(dialogs.Texts(), expectedBoxes);
  const Rows sessions = study.Rows("SELECT ProtocolId FROM tbl_DeviceSession");
  if (c.expectedImport) {
    EXPECT_EQ(sessions, (Rows{{std::to_string(expectedProtocol)}}));
    EXPECT_TRUE(DirtyIds("Session-Tqvs").empty());
  } else {
    EXPECT_TRUE(sessions.empty());
    // The session stays dirty when the imports do not run, so a later upload can still pick it up.
    EXPECT_EQ(DirtyIds("Session-Tqvs").size(), 1u);
  }
}

// Blanks around a sync id are ignored, but its other characters count: "R&D" must not match a row
// holding "R D". An id of 0 makes the upload fail without a box, unlike an unknown sync id. The id
// 70000 would turn into 4464 if it were cut to sixteen bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProtocolLookupTest,
    ::testing::Values(
        ProtocolCase{"NoProtocolDatabase", false, "", nullptr, kChosenByDatabase, true, false, false},
        ProtocolCase{"KnownSyncId", true, "SYNC-1", nullptr, kChosenByDatabase, true, false, true},
        ProtocolCase{"SyncIdWithBlanksAround", true, "  SYNC-1  ", nullptr, kChosenByDatabase, true, false, true},
        ProtocolCase{"SyncIdWithAmpersandAndApostrophe", true, "R&D 'A'", "R&D 'A'",
                     kChosenByDatabase, true, false, true},
        ProtocolCase{"SyncIdWithAccentsAndBlanks", true, " Étude <€> ", "Étude <€>",
                     kChosenByDatabase, true, false, true},
        ProtocolCase{"UnknownSyncId", true, "NOPE", nullptr, kChosenByDatabase, false, true, false},
        ProtocolCase{"SyncIdDifferingOnlyInAnAmpersand", true, "R&D", "R D", kChosenByDatabase,
                     false, true, false},
        ProtocolCase{"EmptySyncIdWithoutMatch", true, "", nullptr, kChosenByDatabase, true, false, false},
        ProtocolCase{"EmptySyncIdMatchingAnEmptyRow", true, "", "", kChosenByDatabase, true, false, true},
        ProtocolCase{"ProtocolIdZero", true, "ZERO", "ZERO", 0, false, false, false},
        ProtocolCase{"ProtocolIdBeyondSixteenBits", true, "WIDE", "WIDE", 70000, true, false,
                     true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(UploadDriverTest, PrivateConnectionsShareTheRunsKeyedHandle) {
  AddHandheldProtocol(kProtocolSyncId);
  AddDiaries("Session-Tqvs", {{1, PalmTime(2004, 3, 5, 7, 30, 0), "QM", "", "Q-M"},
                              {2, PalmTime(2004, 3, 5, 8, 30, 0), "QE", "", "Q-E"}});
  AddDiaries("Answer-Tqvs", {{1, PalmTime(2004, 3, 5, 7, 31, 0), "", "mood", "5"},
                             {0, PalmTime(2004, 3, 5, 7, 0, 0), "", "Alarm", "Fired"}});
  // Counted after the fixture has opened its own connection, so an equal count afterwards means
  // that the upload derived no further key.
  const std::size_t derivations = studydb::KeyDerivationCount();
  ASSERT_TRUE(Upload());
  EXPECT_EQ(studydb::KeyDerivationCount(), derivations);
  // Two diary sessions and the audit session made for the entry numbered 0, which shows that the
  // upload did its full work while the count stood still.
  EXPECT_EQ(Sessions().size(), 3u);
}

}  // namespace
}  // namespace ardeno::testing
