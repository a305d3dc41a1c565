// The alarm audit import and its "Alarm Audit" session.
#include <string>
#include <vector>

#include "tests/upload/upload_fixture.h"

namespace ardeno::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Puts diary records on the handheld, runs Upload() and compares the study database, the dirty
// flags, the tally and the boxes with what the alarm audit should leave. Records of "Answer-Tqvs"
// with session key 0 are the audit entries; they become rows of tbl_Result under a session the
// import creates itself, one for a run that has such entries. The constructor registers the
// handheld's protocol first, because the imports do not run without it. The refusal tests add a
// database trigger before the upload to make one insert fail.
class AlarmAuditImportTest : public UploadTest {
 protected:
  AlarmAuditImportTest() { AddHandheldProtocol(kProtocolSyncId); }
};

TEST_F(AlarmAuditImportTest, EntriesHangOnOneAuditSessionOfTheRun) {
  // Key 7 names a session that is not on the handheld, while the two records with key 0 are audit
  // entries, the second of them with empty texts and a time of exactly midnight.
  const auto ids = AddDiaries("Answer-Tqvs", {{7, PalmTime(2004, 3, 5, 19, 0, 0), "", "mood", "5"},
                                              {0, PalmTime(2004, 3, 5, 19, 8, 9), "", "Alarm 1", "Fired"},
                                              {0, PalmTime(2004, 3, 6, 0, 0, 0), "", "", ""}});
  EXPECT_TRUE(Upload());

  const std::string now = LocalNowText();
  // The session takes its times from the first entry. Its unique name joins the date parts without
  // padding: 2004, 3, 5, 19, 8, 9 gives 2004351989, where an ordinary session would be named
  // 20040305190809.
  EXPECT_EQ(Sessions(), (Rows{{"1", std::to_string(protocolId), "2004351989",
                               "2004-03-05 19:08:09", "2004-03-05 19:08:09", kCode, "Alarm Audit",
                               kAccount, now, "True"}}));
  // The item is the two texts joined by " - ", so empty texts leave just the separator. At
  // midnight the short date stands without a time: "03/06/04".
  EXPECT_EQ(Results(),
            (Rows{{"1", "2004-03-05 19:08:09", "Alarm 1 - Fired", "03/05/04 19:08:09", now, "True"},
                  {"1", "2004-03-06 00:00:00", " - ", "03/06/04", now, "True"}}));
  // The answer of a session the handheld no longer holds as new stays behind.
  EXPECT_EQ(DirtyIds("Answer-Tqvs"), (std::vector<std::uint32_t>{ids[0]}));
  EXPECT_EQ(tally.stored.auditEntries, 2u);
  EXPECT_EQ(tally.Left().answers, 1u);
  EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(AlarmAuditImportTest, AuditSessionTimesAreLocalWhileEntriesAreStampedInUtc) {
  const ScopedTimeZone newYork("EST5");
  // Minutes west of UTC, matching the five hours of EST5; the state has to agree with the zone of
  // the process for the two stamps below to differ by that much.
  state.zoneBias = 300;
  AddDiaries("Answer-Tqvs", {{0, PalmTime(2004, 3, 5, 19, 8, 9), "", "A", "B"}});
  EXPECT_TRUE(Upload());
  // The session row carries 22:13:20 UTC less 300 minutes, while the entry below keeps the UTC
  // time itself.
  EXPECT_EQ(study.Value("SELECT LastServerUpdateTime FROM tbl_DeviceSession"),
            "2023-11-14 17:13:20");
  EXPECT_EQ(study.Value("SELECT LastServerUpdateTime FROM tbl_Result"), "2023-11-14 22:13:20");
}

TEST_F(AlarmAuditImportTest, NoAuditEntriesMeansNoAuditSession) {
  // Both records have key 1, so the upload has real work to do and the missing audit session is
  // not just the result of an empty run.
  AddDiaries("Session-Tqvs", {{1, PalmTime(2004, 3, 5, 19, 0, 0), "QM", "", "Q-M"}});
  AddDiaries("Answer-Tqvs", {{1, PalmTime(2004, 3, 5, 19, 0, 1), "", "mood", "5"}});
  EXPECT_TRUE(Upload());
  EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_DeviceSession WHERE "
                        "SourceQuestionnaire = 'Alarm Audit'"),
            "0");
}

TEST_F(AlarmAuditImportTest, EachRunWithNewEntriesOpensItsOwnAuditSession) {
  for (int run = 0; run < 2; ++run) {
    // The run number is the second of the entry's time, which gives the two audit sessions
    // different unique names, ending in 0 and 1.
    AddDiaries("Answer-Tqvs", {{0, PalmTime(2004, 3, 5, 19, 8, run), "", "A", "B"}});
    EXPECT_TRUE(Upload());
  }
  EXPECT_TRUE(Upload());  // nothing new: no third session
  EXPECT_EQ(study.Rows("SELECT SessionID, UniqueName FROM tbl_DeviceSession"),
            (Rows{{"1", "2004351980"}, {"2", "2004351981"}}));
  EXPECT_EQ(study.Rows("SELECT SessionID FROM tbl_Result"), (Rows{{"1"}, {"2"}}));
}

TEST_F(AlarmAuditImportTest, AuditSessionIdsBeyondSixteenBitsAreOrdinary) {
  // 32767 is the largest signed 16-bit number, so the audit session created next gets 32768 and
  // both entries must refer to that id unharmed.
  study.Insert("INSERT INTO tbl_DeviceSession (SessionID, UniqueName) VALUES (32767, 'older')");
  AddDiaries("Answer-Tqvs", {{0, PalmTime(2004, 3, 5, 19, 8, 9), "", "A", "B"},
                             {0, PalmTime(2004, 3, 5, 19, 9, 9), "", "C", "D"}});
  EXPECT_TRUE(Upload());
  EXPECT_EQ(study.Rows("SELECT SessionID, Item FROM tbl_Result"),
            (Rows{{"32768", "A - B"}, {"32768", "C - D"}}));
  EXPECT_TRUE(dialogs.boxes().empty());
  EXPECT_TRUE(DirtyIds("Answer-Tqvs").empty());
}

// A refused entry or audit session: none of the run's audit entries and no
// audit session are stored, all stay dirty, and the sessions are uploaded
// all the same.
struct RefusalCase {
  // Becomes the last part of the test's name, so it may hold letters and digits only and must
  // differ between cases.
  const char* name;
  // SQL run on the study database before the upload; it creates the trigger that refuses one kind
  // of row.
  const char* trigger;
  // The whole text of the one box expected: the routine that failed, then the message the trigger
  // raised.
  const char* box;
};

class AuditRefusalTest : public AlarmAuditImportTest,
                         public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(AuditRefusalTest, LeavesTheWholeAuditBehind) {
  const RefusalCase& c = GetParam();
  study.connection().Execute(c.trigger);
  AddDiaries("Session-Tqvs", {{1, PalmTime(2004, 3, 5, 7, 0, 0), "QM", "", "Q-M"}});
  // In the "Entry" case the trigger refuses just 'C - D'. That no result remains afterwards shows
  // that 'A - B', which the trigger lets through, is not kept on its own.
  const auto ids = AddDiaries("Answer-Tqvs", {{0, PalmTime(2004, 3, 5, 19, 8, 9), "", "A", "B"},
                                              {0, PalmTime(2004, 3, 5, 19, 9, 9), "", "C", "D"}});
  EXPECT_TRUE(Upload());
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{c.box}));
  // The ordinary session is stored although the audit failed, so the two do not share one
  // transaction.
  EXPECT_EQ(study.Rows("SELECT SourceQuestionnaire FROM tbl_DeviceSession"), (Rows{{"Morning"}}));
  EXPECT_TRUE(Results().empty());
  EXPECT_EQ(DirtyIds("Answer-Tqvs"), ids);
  EXPECT_TRUE(DirtyIds("Session-Tqvs").empty());
  EXPECT_EQ(tally.Left().auditEntries, 2u);
}

// RAISE(ABORT) fails the insert with the given text, which is how that text reaches the box.
INSTANTIATE_TEST_SUITE_P(
    Cases, AuditRefusalTest,
    ::testing::Values(
        RefusalCase{"Entry",
                    "CREATE TRIGGER refuse BEFORE INSERT ON tbl_Result WHEN NEW.Item = 'C - D' "
                    "BEGIN SELECT RAISE(ABORT, 'entry refused'); END",
                    "TransformAlarmAuditXmlToDB:  entry refused"},
        RefusalCase{"AuditSession",
                    "CREATE TRIGGER refuse BEFORE INSERT ON tbl_DeviceSession "
                    "WHEN NEW.SourceQuestionnaire = 'Alarm Audit' "
                    "BEGIN SELECT RAISE(ABORT, 'session refused'); END",
                    "CreateSessionRecordForAlarmAudit:  session refused"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace ardeno::testing
