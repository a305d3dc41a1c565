// The audit trail of stored data on both kinds of study database: a hand edit
// and a hand removal made after the upload, in psql or the sqlcipher shell,
// show in `ardeno results --audit-trail` with their old and new values; and
// `ardeno studydb verify` finds a trail row that the owner altered, removed or
// put in behind it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "studydb/key_settings.h"
#include "tests/e2e/hotsync_fixture.h"

namespace ardeno::testing {
namespace {

class AuditTrailTest : public EitherHotSyncTest {
 protected:
  void SetUp() override {
    EitherHotSyncTest::SetUp();
    if (IsSkipped()) return;
    SetUser(kCode);
    AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1");
    AddDiary(handheld(), 2, 2, "calm");
    ASSERT_EQ(HotSync().exitStatus, kHotSyncNotDone);
  }

  // Statements run by hand: psql as the owner's role, or the sqlcipher shell,
  // which knows no function of the program's.
  void ByHand(const std::string& statements) {
    ProcessResult run;
    if (OnServer()) {
      run = RunProcess({"/usr/bin/psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d",
                        study.DatabaseAddress(), "-c", statements});
    } else {
      run = RunProcess({"/usr/bin/sqlcipher", "-bail", study.DatabasePath().string(),
                        "PRAGMA key = '" + std::string(StudyFixture::kPassword) + "';",
                        studydb::KeySettingsSql(studydb::KeySettings::Current, "main"),
                        statements});
    }
    ASSERT_EQ(run.exitStatus, 0) << run.err;
  }

  // The trail as results --audit-trail writes it, without its header.
  std::vector<std::vector<std::string>> Trail() {
    const ProcessResult run = Ardeno({"results", ProgramFolder().string(), "--audit-trail",
                                      "--format", "tsv", "--raw"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    std::vector<std::vector<std::string>> rows;
    std::size_t start = run.out.find('\n') + 1;
    while (start < run.out.size()) {
      const std::size_t end = run.out.find('\n', start);
      std::vector<std::string>& row = rows.emplace_back();
      const std::string line = run.out.substr(start, end - start);
      for (std::size_t at = 0;;) {
        const std::size_t tab = line.find('\t', at);
        row.push_back(line.substr(at, tab == std::string::npos ? tab : tab - at));
        if (tab == std::string::npos) break;
        at = tab + 1;
      }
      start = end + 1;
    }
    return rows;
  }

  ProcessResult Verify() {
    return Ardeno({"studydb", "verify", study.DatabaseAddress()});
  }

  // The owner of a file can drop the triggers that keep the trail append-only;
  // on the server the owner keeps every right.
  std::string DroppingAppendOnly() {
    return OnServer() ? ""
                      : "DROP TRIGGER IF EXISTS ardeno_audit_append_only_update;"
                        "DROP TRIGGER IF EXISTS ardeno_audit_append_only_delete;";
  }

  // Statements that put the trail back as it is now.
  std::string RestoringStatements() {
    const char* columns = "AuditId, ChangedAt, RoleName, Site, TableName, RowKey, Action, "
                          "OldValues, NewValues, Reason, PrevHash, Hash";
    std::string values;
    for (const auto& row : study.Rows(std::string("SELECT ") + columns +
                                      " FROM tbl_AuditTrail ORDER BY AuditId")) {
      values += values.empty() ? "(" : ", (";
      for (std::size_t i = 0; i < row.size(); ++i) {
        std::string literal = "'";
        for (const char c : row[i]) literal += c == '\'' ? std::string("''") : std::string(1, c);
        values += (i ? ", " : "") + (row[i] == "NULL" ? std::string("NULL") : literal + "'");
      }
      values += ")";
    }
    return std::string("DELETE FROM tbl_AuditTrail; INSERT INTO tbl_AuditTrail (") + columns +
           ") VALUES " + values + ";";
  }

  std::string FirstResultId(const std::string& offset) {
    return study.Value("SELECT ResultId FROM tbl_Result ORDER BY ResultId LIMIT 1 OFFSET " +
                       offset);
  }
};
ARDENO_ON_BOTH_SERVER_KINDS(AuditTrailTest);

// Columns of the exported trail.
enum { kRole = 2, kTable = 4, kKey = 5, kAction = 6, kOld = 7, kNew = 8, kReason = 9 };

TEST_P(AuditTrailTest, AHandEditAndAHandRemovalShowWithOldAndNewValues) {
  const std::string edited = FirstResultId("0");
  const std::string removed = FirstResultId("1");
  ByHand("UPDATE tbl_Result SET result = 'tense' WHERE ResultId = " + edited + ";" +
         "DELETE FROM tbl_Result WHERE ResultId = " + removed + ";");
  ASSERT_EQ(Ardeno({"studydb", "sql", study.DatabaseAddress(), "--reason",
                    "participant asked for it", "UPDATE tbl_DeviceSession SET Dirty = 0 "
                    "WHERE SessionID = (SELECT min(SessionID) FROM tbl_DeviceSession)"})
                .out,
            "1 row changed\n");

  const auto trail = Trail();
  ASSERT_EQ(trail.size(), 3u);
  EXPECT_EQ(trail[0][kTable], "tbl_Result");
  EXPECT_EQ(trail[0][kKey], edited);
  EXPECT_EQ(trail[0][kAction], "UPDATE");
  EXPECT_NE(trail[0][kOld].find("result='calm'"), std::string::npos) << trail[0][kOld];
  EXPECT_NE(trail[0][kNew].find("result='tense'"), std::string::npos) << trail[0][kNew];
  EXPECT_EQ(trail[0][kReason], "\\N");
  EXPECT_EQ(trail[1][kKey], removed);
  EXPECT_EQ(trail[1][kAction], "DELETE");
  EXPECT_NE(trail[1][kOld].find("result='calm'"), std::string::npos) << trail[1][kOld];
  EXPECT_EQ(trail[1][kNew], "\\N");
  EXPECT_EQ(trail[2][kTable], "tbl_DeviceSession");
  EXPECT_EQ(trail[2][kReason], "participant asked for it");
  // The file knows no roles: it tells the shell from the program.
  if (OnServer()) {
    EXPECT_EQ(trail[0][kRole], study.Value("SELECT session_user"));
  } else {
    EXPECT_EQ(trail[0][kRole], "file");
    EXPECT_EQ(trail[2][kRole].rfind("ardeno studydb sql, user ", 0), 0u) << trail[2][kRole];
  }

  const ProcessResult verified = Verify();
  EXPECT_EQ(verified.exitStatus, 0) << verified.out << verified.err;
  EXPECT_EQ(verified.out.rfind("the audit trail is consistent: 3 entries", 0), 0u)
      << verified.out;

  // The report counts the period's changes per site; these rows belong to none.
  const fs::path page = ProgramFolder() / "report.html";
  ASSERT_EQ(Ardeno({"report", ProgramFolder().string(), "--out", page.string(), "--until",
                    trail[0][1].substr(0, 10)})
                .exitStatus,
            0);
  EXPECT_NE(ReadFileText(page).find("<tr><td>(no site)</td><td>3</td></tr>"), std::string::npos);
}

TEST_P(AuditTrailTest, VerifyNamesTheFirstRowTheOwnerAlteredRemovedOrPutIn) {
  for (const char* offset : {"0", "1", "2"}) {
    ByHand("UPDATE tbl_Result SET result = 'edit " + std::string(offset) +
           "' WHERE ResultId = " + FirstResultId(offset) + ";");
  }
  // This HotSync's history row keeps the trail's head, the hash of row 3.
  ASSERT_EQ(HotSync().exitStatus, kHotSyncNotDone);
  ASSERT_EQ(Verify().exitStatus, 0) << Verify().out;
  const std::string restore = RestoringStatements();

  struct Tampering {
    const char* what;
    std::string sql;
    std::string named;
  };
  const std::string newRow =
      "INSERT INTO tbl_AuditTrail (AuditId, ChangedAt, RoleName, TableName, RowKey, Action, "
      "PrevHash, Hash) SELECT 9, ChangedAt, RoleName, TableName, RowKey, Action, Hash, Hash "
      "FROM tbl_AuditTrail WHERE AuditId = 3;";
  const std::vector<Tampering> cases = {
      {"an old value altered", "UPDATE tbl_AuditTrail SET OldValues = 'result=''x''' "
                               "WHERE AuditId = 2;", "tbl_AuditTrail AuditId 2: "},
      {"a reason given later", "UPDATE tbl_AuditTrail SET Reason = 'typo' WHERE AuditId = 1;",
       "tbl_AuditTrail AuditId 1: "},
      {"a middle row removed", "DELETE FROM tbl_AuditTrail WHERE AuditId = 2;",
       "tbl_AuditTrail AuditId 3: "},
      {"the first row removed", "DELETE FROM tbl_AuditTrail WHERE AuditId = 1;",
       "tbl_AuditTrail AuditId 2: "},
      {"the last row removed", "DELETE FROM tbl_AuditTrail WHERE AuditId = 3;",
       "tbl_SyncHistory HistoryId "},
      {"a row put in at the end", newRow, "tbl_AuditTrail AuditId 9: "},
      {"a row put in before the others",
       "INSERT INTO tbl_AuditTrail (AuditId, ChangedAt, RoleName, TableName, Action) "
       "VALUES (0, '2020-01-01 00:00:00', 'someone', 'tbl_Result', 'UPDATE');",
       "tbl_AuditTrail AuditId "},
  };
  for (const Tampering& tampering : cases) {
    SCOPED_TRACE(tampering.what);
    // The owner of a file can drop the triggers that keep the trail append-only.
    ByHand(DroppingAppendOnly() + tampering.sql);
    const ProcessResult verified = Verify();
    EXPECT_EQ(verified.exitStatus, 1) << verified.out << verified.err;
    EXPECT_NE(verified.out.find("First bad row: " + tampering.named), std::string::npos)
        << verified.out;
    ByHand(DroppingAppendOnly() + restore);
    ASSERT_EQ(Verify().exitStatus, 0) << "the trail is back as it was";
  }
}

// On the server the owner keeps every right and a site's role has none over
// the trail (the site tests try it); the file's triggers refuse any program.
class FileAuditTrailTest : public AuditTrailTest {};
ARDENO_ON_SERVER_KIND(FileAuditTrailTest, SqlCipher);

TEST_P(FileAuditTrailTest, TheTrailRefusesChangesFromProgramsAndTheShell) {
  ByHand("UPDATE tbl_Result SET result = 'tense' WHERE ResultId = " + FirstResultId("0") + ";");
  // Any run of the programs seals the shell's row; verify is one.
  ASSERT_EQ(Verify().exitStatus, 0);
  for (const char* sql : {"UPDATE tbl_AuditTrail SET Reason = 'x'", "DELETE FROM tbl_AuditTrail",
                          "UPDATE tbl_AuditTrail SET Hash = NULL"}) {
    SCOPED_TRACE(sql);
    const ProcessResult run = Ardeno({"studydb", "sql", study.DatabaseAddress(), sql});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("append-only"), std::string::npos) << run.err;
  }
  EXPECT_EQ(Verify().exitStatus, 0);
}

}  // namespace
}  // namespace ardeno::testing
