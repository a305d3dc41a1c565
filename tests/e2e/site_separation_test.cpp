// Two sites of one study on a real PostgreSQL server: each site's desktop
// connects as the role `ardeno studydb site add` made for it and must never
// read, change or remove the other site's rows, whether through a table in
// psql, by guessing a ledger key, or through a command; eight conduits of the
// two sites at once store every row once, each under its own site.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/temporary_folder.h"
#include "tests/e2e/hotsync_fixture.h"
#include "tests/support/refusing_trigger.h"

namespace ardeno::testing {
namespace {

// One filled handheld therefore yields 6 sessions, 6 * 3 = 18 answers and 6 * (3 + 1) = 24 ledger
// rows, the numbers the counts below are built from.
constexpr int kSessions = 6;
constexpr int kAnswers = 3;

// A test makes its sites with AddSite, fills handhelds with FillHandheld and uploads them with
// SiteArdeno from the site's folder. Psql then speaks as the site's role, while Count and study
// look from the study's own connection, so what a site is shown can be held against what is really
// stored.
class SiteSeparationTest : public EitherHotSyncTest {
 protected:
  // Runs while the base class's study is still alive, since dropping the roles needs its
  // connection to the test's database.
  ~SiteSeparationTest() override { DropSiteRoles(); }

  // A site's study folder: the programs and the settings file site add wrote.
  fs::path AddSite(const std::string& name, const std::vector<std::string>& codes,
                   const std::string& ownerAddress = "") {
    // Without an address of its own the site is made through the study's usual connection; a test
    // that passes one has site add and site assign run as that role instead.
    const std::string owner = ownerAddress.empty() ? study.DatabaseAddress() : ownerAddress;
    const fs::path folder = sites_.path() / name;
    // The folder must exist first, because site add writes the settings file into it.
    fs::create_directory(folder);
    const ProcessResult added = Ardeno({"studydb", "site", "add", owner, name, "--settings",
                                        (folder / "ArdenoSync.conf").string()});
    EXPECT_EQ(added.exitStatus, 0) << added.err;
    std::vector<std::string> assign = {"studydb", "site", "assign", owner, name};
    for (const std::string& code : codes) {
      // The participants are added before site assign runs, as that command names them by code.
      // One call then assigns them all, for example "studydb site assign OWNER north N0 N1 N2 N3".
      study.AddParticipant(code, protocolId);
      assign.push_back(code);
    }
    const ProcessResult assigned = Ardeno(assign);
    EXPECT_EQ(assigned.exitStatus, 0) << assigned.err;
    // The programs go beside the settings file, so an ardeno started from this folder connects as
    // this site.
    CopyPrograms(folder);
    return folder;
  }

  // The settings file's value of key.
  static std::string Setting(const fs::path& folder, const std::string& key) {
    const std::string text = ReadFileText(folder / "ArdenoSync.conf");
    // The leading line break and the " = " make the whole key match at the start of a line, not as
    // part of a longer one. A key on the file's very first line is not found, and an absent key
    // gives an empty string.
    const std::string start = "\n" + key + " = ";
    const auto at = text.find(start);
    if (at == std::string::npos) return "";
    const auto from = at + start.size();
    // When the value is on a last line without a line break, find returns npos; the count is then
    // huge and substr stops at the end of the text.
    return text.substr(from, text.find('\n', from) - from);
  }

  // One statement in psql, logged in as the site's role with its password.
  ProcessResult Psql(const fs::path& site, const std::string& sql) {
    return PsqlAt(Setting(site, "database_url"), Setting(site, "database_password"), sql);
  }
  // Takes the address and password apart from any site folder, so that a test can also log in as
  // the owner role, with an empty password.
  static ProcessResult PsqlAt(const std::string& address, const std::string& password,
                              const std::string& sql) {
    ProcessOptions options;
    // The password travels in the environment, where libpq looks for it, and stays out of the
    // argument list.
    options.environment["PGPASSWORD"] = password;
    // -A and -t leave bare values, so a count prints as "0\n" with no header or frame, and -X
    // keeps a user's psqlrc from changing that. ON_ERROR_STOP makes a refused statement end in a
    // non-zero exit status, which the tests rely on.
    return RunProcess({"/usr/bin/psql", "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-d",
                       address, "-c", sql},
                      options);
  }

  ProcessResult SiteArdeno(const fs::path& site, std::vector<std::string> arguments) {
    // Runs the site's own copy of ardeno rather than the built one, which is what ties the command
    // to the site's settings.
    arguments.insert(arguments.begin(), (site / "ardeno").string());
    ProcessOptions options;
    options.environment = ProgramEnvironment();
    // Each site logs its dialogs in its own folder, apart from the other site's.
    options.environment["ARDENO_DIALOG_LOG"] = (site / "dialogs.jsonl").string();
    return RunProcess(arguments, options);
  }

  void FillHandheld(const fs::path& folder, const std::string& code) {
    // A failed ASSERT leaves just this helper, not the calling test, which then goes on with an
    // unfilled handheld and fails at its counts.
    ASSERT_EQ(Ardeno({"handheld", "setting", folder.string(), "Personalization-Tqvs", "USER",
                      code})
                  .exitStatus,
              0);
    AddHandheldProtocol(folder, "Mood Study", "SYNC-1");
    // The answers carry the participant's code, as in "S1 answer", so a stored row can be traced
    // to its handheld and a changed one is noticed.
    AddDiary(folder, kSessions, kAnswers, code + " answer");
  }

  const fs::path& SitesFolder() const { return sites_.path(); }

  // Asks through the study's connection and not as a site, so rows of both sites can be counted.
  // The values fill the question marks in order, and the count comes back as text, hence the
  // std::to_string in the comparisons.
  std::string Count(const std::string& sql, const std::vector<std::string>& values) {
    studydb::Parameters bound(values.begin(), values.end());
    return study.Value(sql, bound);
  }

 private:
  // Roles belong to the whole server: every role of this test's database goes.
  void DropSiteRoles() {
    if (!OnServer() || !TestServerAddress()) return;
    // This runs from a destructor, which must not let an exception out, so a failure is reported
    // as a failed test instead.
    try {
      // The roles are found by the database's name followed by an underscore. The backslash makes
      // that underscore literal, as a bare one in LIKE stands for any character.
      const auto roles = study.Rows(
          "SELECT rolname FROM pg_roles WHERE rolname LIKE current_database() || '\\_%'");
      for (const auto& role : roles) {
        // PostgreSQL refuses to drop a role that still owns objects or holds privileges, so these
        // go first. For a role that owns the study's tables this drops the tables too, which is
        // why it waits for the end of the test.
        study.connection().ExecuteScript("DROP OWNED BY \"" + role[0] + "\"");
        study.connection().ExecuteScript("DROP ROLE \"" + role[0] + "\"");
      }
    } catch (...) {
      ADD_FAILURE() << "the test's roles could not be dropped";
    }
  }

  platform::TemporaryFolder sites_{"ardeno-sites"};
};
ARDENO_ON_SERVER_KIND(SiteSeparationTest, PostgreSql);

TEST_P(SiteSeparationTest, ASiteSeesChangesAndRemovesNoneOfTheOtherSitesRows) {
  const fs::path north = AddSite("north", {"N1"});
  const fs::path south = AddSite("south", {"S1"});
  // Both sites upload the same amount of data, each from its own folder and a fresh handheld that
  // is gone after the round.
  for (const auto& [site, code] : {std::pair{north, "N1"}, std::pair{south, "S1"}}) {
    TemporaryHandheld handheld;
    FillHandheld(handheld.path(), code);
    // This status does not mean that nothing was uploaded: the stored sessions are counted below.
    const ProcessResult synced = SiteArdeno(site, {"hotsync", handheld.path().string()});
    EXPECT_EQ(synced.exitStatus, kHotSyncNotDone) << synced.err;
  }
  // Gives the south site a zone row, so that the count of 0 the north site gets from that table
  // comes from its policy and not from an empty table.
  study.Insert("INSERT INTO tbl_ParticipantZone (ParticipantCode, TimeZone, Site) "
               "VALUES ('S1', 'Europe/Berlin', 'south')");
  // Stops the test if the south site has no rows, since the zeros expected below would then prove
  // nothing.
  ASSERT_EQ(Count("SELECT count(*) FROM tbl_DeviceSession WHERE Site = ?", {"south"}),
            std::to_string(kSessions));
  // Looked up with the study's connection: the north site is handed a real session number of the
  // other site, the best guess it could make.
  const std::string southSession =
      study.Value("SELECT min(SessionID) FROM tbl_DeviceSession WHERE ParticipantCode = 'S1'");
  const auto ledgerKey = study.Rows(
      "SELECT HandheldDatabase, RecordUniqueId, RecordDigest FROM tbl_UploadLedger "
      "WHERE ParticipantCode = 'S1' ORDER BY LedgerId LIMIT 1")[0];
  // A ledger key that is really stored, written as SQL values in the column order of the INSERT
  // that uses it: code, handheld database, record id, digest, session.
  const std::string guessedKey = "'S1', '" + ledgerKey[0] + "', " + ledgerKey[1] + ", '" +
                                 ledgerKey[2] + "', " + southSession;

  struct Attempt {
    const char* what;
    std::string sql;
    std::string answer;  // what psql prints, or the start of the error it reports
  };
  const std::string own = std::to_string(kSessions);
  // Policies answer in two ways. Rows of the other site are filtered out without an error, so
  // reads, updates and deletes count 0; a new or changed row that would belong to the other site
  // raises an error. The changes sit in a WITH clause with RETURNING, because psql would otherwise
  // print nothing to compare. The attempts run in order and what succeeds is kept, so the two
  // guessed ledger keys leave rows under north.
  const std::vector<Attempt> attempts = {
      {"its own sessions", "SELECT count(*) FROM tbl_DeviceSession", own},
      {"the other's participant", "SELECT count(*) FROM tbl_Participant WHERE ParticipantCode "
                                  "= 'S1'", "0"},
      {"the other's sessions", "SELECT count(*) FROM tbl_DeviceSession WHERE Site = 'south'",
       "0"},
      {"the other's answers", "SELECT count(*) FROM tbl_Result WHERE SessionID = " +
                                  southSession, "0"},
      {"the other's ledger", "SELECT count(*) FROM tbl_UploadLedger WHERE ParticipantCode = "
                             "'S1'", "0"},
      {"the other's HotSyncs", "SELECT count(*) FROM tbl_SyncHistory WHERE ParticipantCode = "
                               "'S1'", "0"},
      {"the other's zone", "SELECT count(*) FROM tbl_ParticipantZone", "0"},
      {"the other's trail", "SELECT count(*) FROM tbl_AuditTrail WHERE Site = 'south'", "0"},
      {"changing the other's answers",
       "WITH c AS (UPDATE tbl_Result SET result = 'x' WHERE SessionID = " + southSession +
           " RETURNING 1) SELECT count(*) FROM c", "0"},
      {"removing the other's sessions",
       "WITH c AS (DELETE FROM tbl_DeviceSession WHERE ParticipantCode = 'S1' RETURNING 1) "
       "SELECT count(*) FROM c", "0"},
      {"taking the other's participant",
       "WITH c AS (UPDATE tbl_Participant SET Site = 'north' WHERE ParticipantCode = 'S1' "
       "RETURNING 1) SELECT count(*) FROM c", "0"},
      {"giving its participant away", "UPDATE tbl_Participant SET Site = 'south'",
       "ERROR:  new row violates row-level security policy"},
      {"storing a session as the other's", "INSERT INTO tbl_DeviceSession (ParticipantCode, "
                                           "Site) VALUES ('S1', 'south')",
       "ERROR:  new row violates row-level security policy"},
      // The same answer whether the other site stored the key or not: the row
      // goes in under the guessing site's own name.
      {"guessing a stored ledger key of the other",
       "WITH c AS (INSERT INTO tbl_UploadLedger (ParticipantCode, HandheldDatabase, "
       "RecordUniqueId, RecordDigest, SessionID) VALUES (" + guessedKey + ") RETURNING Site) "
       "SELECT Site FROM c", "north\n"},
      {"guessing a ledger key the other does not have",
       "WITH c AS (INSERT INTO tbl_UploadLedger (ParticipantCode, HandheldDatabase, "
       "RecordUniqueId, RecordDigest, SessionID) VALUES ('S1', 'Session-Tqvs', 999999, '1:00', "
       "1) RETURNING Site) SELECT Site FROM c", "north\n"},
      {"storing a ledger row as the other's",
       "INSERT INTO tbl_UploadLedger (ParticipantCode, HandheldDatabase, RecordUniqueId, "
       "RecordDigest, SessionID, Site) VALUES ('S1', 'x', 1, 'y', 1, 'south')",
       "ERROR:  new row violates row-level security policy"},
      {"setting the other's zone", "INSERT INTO tbl_ParticipantZone (ParticipantCode, "
                                   "TimeZone) VALUES ('S1', 'UTC')",
       "ERROR:  new row violates row-level security policy"},
      {"rewriting the trail", "UPDATE tbl_AuditTrail SET Reason = 'x'",
       "ERROR:  permission denied for table tbl_audittrail"},
      {"emptying the trail", "DELETE FROM tbl_AuditTrail",
       "ERROR:  permission denied for table tbl_audittrail"},
      {"reading the list of sites", "SELECT * FROM tbl_SiteRole",
       "ERROR:  permission denied for table tbl_siterole"},
      {"turning the policies off", "ALTER TABLE tbl_Result DISABLE ROW LEVEL SECURITY",
       "ERROR:  must be owner of table tbl_result"},
      {"becoming the other site",
       "SET ROLE " + study.Value("SELECT current_database()") + "_site_south",
       "ERROR:  permission denied to set role"},
  };
  for (const Attempt& attempt : attempts) {
    SCOPED_TRACE(attempt.what);
    const ProcessResult run = Psql(north, attempt.sql);
    const std::string said = run.exitStatus == 0 ? run.out : run.err;
    // Compared as a prefix, because psql ends a value with a line break and an error goes on with
    // the table's name or further lines.
    EXPECT_EQ(said.substr(0, attempt.answer.size()), attempt.answer) << said;
    // Success is expected exactly when the answer does not begin with "ERROR", so a printed value
    // with a failed status is caught as well.
    EXPECT_EQ(run.exitStatus == 0, attempt.answer.rfind("ERROR", 0) != 0) << said;
  }
  // All 6 * 3 = 18 answers must still hold the text they were uploaded with, so neither a deleted
  // row nor one set to 'x' passes.
  EXPECT_EQ(Count("SELECT count(*) FROM tbl_Result r JOIN tbl_DeviceSession s ON s.SessionID "
                  "= r.SessionID WHERE s.ParticipantCode = ? AND r.result = ?",
                  {"S1", "S1 answer"}),
            std::to_string(kSessions * kAnswers))
      << "the other site's answers are as they were stored";
  // Limited to the south site's rows, 6 * (3 + 1) = 24, because the guesses above stored two more
  // rows for S1 under north.
  EXPECT_EQ(Count("SELECT count(*) FROM tbl_UploadLedger WHERE ParticipantCode = 'S1' AND "
                  "Site = ?", {"south"}),
            std::to_string(kSessions * (kAnswers + 1)))
      << "the other site's ledger is as it was stored";

  // A change of its own rows is on record under the site's role, for it to see
  // and not for the other.
  ASSERT_EQ(Psql(north, "UPDATE tbl_Result SET result = 'fixed' WHERE ResultId = "
                        "(SELECT min(ResultId) FROM tbl_Result)")
                .exitStatus,
            0);
  // The query has no condition, so this also shows that the uploads, the stored ledger guesses and
  // the refused attempts left nothing in the trail: the one corrected answer is its whole content.
  EXPECT_EQ(study.Rows("SELECT RoleName, Site, TableName, Action FROM tbl_AuditTrail"),
            (Rows{{study.Value("SELECT current_database()") + "_site_north", "north",
                   "tbl_Result", "UPDATE"}}));
  // The same count differs by who asks: 1 for the site that made the change, 0 for the other.
  EXPECT_EQ(Psql(north, "SELECT count(*) FROM tbl_AuditTrail").out, "1\n");
  EXPECT_EQ(Psql(south, "SELECT count(*) FROM tbl_AuditTrail").out, "0\n");

  // The site's commands, run from its own study folder, see only its own.
  const ProcessResult results = SiteArdeno(north, {"results", north.string()});
  EXPECT_EQ(results.exitStatus, 0) << results.err;
  // The north site's own code must appear, or the missing S1 could just mean an empty listing.
  EXPECT_NE(results.out.find("N1"), std::string::npos);
  EXPECT_EQ(results.out.find("S1"), std::string::npos) << results.out;
  const ProcessResult report =
      SiteArdeno(north, {"report", north.string(), "--out", (north / "r.html").string()});
  EXPECT_EQ(report.exitStatus, 0) << report.err;
  // The report is checked in the same way, in the file it wrote rather than in its output.
  const std::string page = ReadFileText(north / "r.html");
  EXPECT_NE(page.find("N1"), std::string::npos);
  EXPECT_EQ(page.find("S1"), std::string::npos);
}

TEST_P(SiteSeparationTest, TheStudyWideReaderSeesEveryRowAndChangesNone) {
  const fs::path north = AddSite("north", {"N1"});
  AddSite("south", {"S1"});
  const fs::path reader = SitesFolder() / "stats";
  fs::create_directory(reader);
  ASSERT_EQ(Ardeno({"studydb", "site", "add", study.DatabaseAddress(), "stats", "--reader",
                    "--settings", (reader / "ArdenoSync.conf").string()})
                .exitStatus,
            0);
  // N1 and S1, one from each site. The condition leaves out participants that belong to no site.
  EXPECT_EQ(Psql(reader, "SELECT count(*) FROM tbl_Participant WHERE Site IS NOT NULL").out,
            "2\n");
  const ProcessResult change = Psql(reader, "UPDATE tbl_Participant SET Active = 0");
  EXPECT_NE(change.exitStatus, 0);
  EXPECT_NE(change.err.find("permission denied"), std::string::npos) << change.err;

  const ProcessResult listed = Ardeno({"studydb", "site", "list", study.DatabaseAddress()});
  EXPECT_NE(listed.out.find("north\t"), std::string::npos) << listed.out;
  // In the tab-separated list the reader is shown with "all" where a site would stand.
  EXPECT_NE(listed.out.find("\treader\tall"), std::string::npos) << listed.out;
  // If the password were not found in the settings file, Setting would return an empty string,
  // which find reports at position 0, so the check would fail rather than pass unnoticed.
  EXPECT_EQ(listed.out.find(Setting(north, "database_password")), std::string::npos);
  // Owner-only, as the file holds the role's password.
  EXPECT_EQ(fs::status(north / "ArdenoSync.conf").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // Removing a site takes away its login but not its data: the participant keeps the site's name.
  ASSERT_EQ(Ardeno({"studydb", "site", "remove", study.DatabaseAddress(), "north"}).exitStatus,
            0);
  EXPECT_NE(Psql(north, "SELECT 1").exitStatus, 0) << "the removed site can no longer log in";
  EXPECT_EQ(study.Value("SELECT Site FROM tbl_Participant WHERE ParticipantCode = 'N1'"),
            "north");
}

// An owner that is no superuser is held to the forced policies too: its own
// policy lets it see and change every site's rows, and it keeps the trail.
TEST_P(SiteSeparationTest, AnOwnerHeldToThePoliciesStillSeesAndChangesEveryRow) {
  // The name begins with the database's name and an underscore, so DropSiteRoles() finds this role
  // too.
  const std::string owner = study.Value("SELECT current_database()") + "_owner";
  // As the role that made the tables would be: their owner, able to create.
  study.connection().ExecuteScript("CREATE ROLE \"" + owner + "\" LOGIN CREATEROLE; GRANT "
                                   "CREATE ON SCHEMA public TO \"" + owner + "\"");
  // Tables keep their old owner until told otherwise, so each one in the public schema is handed
  // over before the new owner makes any site.
  for (const auto& table : study.Rows("SELECT tablename FROM pg_tables WHERE schemaname = "
                                      "'public'")) {
    study.connection().ExecuteScript("ALTER TABLE " + table[0] + " OWNER TO \"" + owner + "\"");
  }
  // In a libpq keyword list a later user takes the place of an earlier one, so appending it is
  // enough to log in as the owner.
  const std::string ownerAddress = study.DatabaseAddress() + " user=" + owner;
  const fs::path north = AddSite("north", {"N1"}, ownerAddress);
  const fs::path south = AddSite("south", {"S1"}, ownerAddress);
  for (const auto& [site, code] : {std::pair{north, "N1"}, std::pair{south, "S1"}}) {
    TemporaryHandheld handheld;
    FillHandheld(handheld.path(), code);
    EXPECT_EQ(SiteArdeno(site, {"hotsync", handheld.path().string()}).exitStatus,
              kHotSyncNotDone);
  }
  // Both sites together, 2 * 6 = 12 sessions. If the forced policies had no rule for the owner, it
  // would see none.
  EXPECT_EQ(PsqlAt(ownerAddress, "", "SELECT count(*) FROM tbl_DeviceSession").out,
            std::to_string(2 * kSessions) + "\n");
  // RETURNING counts the rows really changed: 2 * 6 * 3 = 36, the answers of both sites.
  EXPECT_EQ(PsqlAt(ownerAddress, "",
                   "WITH c AS (UPDATE tbl_Result SET result = 'checked' RETURNING 1) "
                   "SELECT count(*) FROM c")
                .out,
            std::to_string(2 * kSessions * kAnswers) + "\n");
  // The trail holds a row for each changed answer, and the north site sees the 18 of its own out
  // of the owner's 36.
  EXPECT_EQ(Psql(north, "SELECT count(*) FROM tbl_AuditTrail WHERE RoleName = '" + owner + "'")
                .out,
            std::to_string(kSessions * kAnswers) + "\n")
      << "each site sees the owner's changes of its own rows";
  const ProcessResult verified = Ardeno({"studydb", "verify", ownerAddress});
  EXPECT_EQ(verified.exitStatus, 0) << verified.out << verified.err;
}

TEST_P(SiteSeparationTest, SiteNamesAndTheFileAreRefused) {
  // An upper-case letter, SQL punctuation, a leading digit, a hyphen, quotes and an empty name:
  // each has to be turned down before a role or a settings file is made.
  for (const char* name : {"North", "x;drop", "1st", "a-b", "\"q\"", ""}) {
    SCOPED_TRACE(name);
    const ProcessResult added =
        Ardeno({"studydb", "site", "add", study.DatabaseAddress(), name, "--settings",
                (SitesFolder() / "s.conf").string()});
    EXPECT_EQ(added.exitStatus, 1);
    EXPECT_FALSE(fs::exists(SitesFolder() / "s.conf"));
  }
  // Asked once after the loop, so a role left behind by any of the refused names shows here. The
  // backslashes keep both underscores literal.
  EXPECT_EQ(study.Value("SELECT count(*) FROM pg_roles WHERE rolname LIKE current_database() "
                        "|| '\\_site\\_%'"),
            "0");
  // Here the name is a good one and the address is a file, so the refusal can come only from the
  // kind of database.
  const ProcessResult file = Ardeno({"studydb", "site", "add",
                                     (ProgramFolder() / "other.cldf").string(), "north"});
  EXPECT_EQ(file.exitStatus, 1);
  EXPECT_NE(file.err.find("sites live on a PostgreSQL server"), std::string::npos) << file.err;
}

TEST_P(SiteSeparationTest, EightConduitsOfTwoSitesStoreEveryRowOnceUnderItsOwnSite) {
  const std::vector<std::string> northCodes = {"N0", "N1", "N2", "N3"};
  const std::vector<std::string> southCodes = {"S0", "S1", "S2", "S3"};
  // Both sites are complete before the first thread starts, and the threads just read this map.
  const std::map<std::string, fs::path> folders = {{"north", AddSite("north", northCodes)},
                                                   {"south", AddSite("south", southCodes)}};
  // Held by pointer so that a handheld stays where it is while the vector grows. They live past
  // the threads, as their dirty records are checked at the end.
  std::vector<std::unique_ptr<TemporaryHandheld>> handhelds;
  std::vector<std::pair<std::string, std::string>> runs;  // site, code
  for (const auto& [site, codes] : {std::pair{"north", northCodes}, {"south", southCodes}}) {
    for (const std::string& code : codes) {
      handhelds.push_back(std::make_unique<TemporaryHandheld>());
      FillHandheld(handhelds.back()->path(), code);
      runs.emplace_back(site, code);
    }
  }
  // Sized in advance so that each thread writes an element of its own, with no lock and no
  // reallocation.
  std::vector<ProcessResult> results(runs.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // The index is captured by value because the loop goes on changing it; the containers are
    // captured by reference and do not change until the threads are joined.
    threads.emplace_back([&, i] {
      results[i] = SiteArdeno(folders.at(runs[i].first),
                              {"hotsync", handhelds[i]->path().string()});
    });
  }
  // All must be joined before a result is read, or a count could be taken in the middle of an
  // upload.
  for (std::thread& thread : threads) thread.join();

  for (std::size_t i = 0; i < runs.size(); ++i) {
    const auto& [site, code] = runs[i];
    SCOPED_TRACE(code);
    EXPECT_EQ(results[i].exitStatus, kHotSyncNotDone) << results[i].err;
    EXPECT_EQ(Count("SELECT count(*) FROM tbl_DeviceSession WHERE ParticipantCode = ? AND "
                    "Site = ?", {code, site}),
              std::to_string(kSessions));
    // Matches code, site and answer text together, so an answer stored under another participant's
    // session or the wrong site would leave fewer than 18.
    EXPECT_EQ(Count("SELECT count(*) FROM tbl_Result r JOIN tbl_DeviceSession s ON "
                    "s.SessionID = r.SessionID WHERE s.ParticipantCode = ? AND r.Site = ? "
                    "AND r.result = ?", {code, site, code + " answer"}),
              std::to_string(kSessions * kAnswers));
    // One ledger row for each session and one for each of its answers: 6 + 18 = 24.
    EXPECT_EQ(Count("SELECT count(*) FROM tbl_UploadLedger WHERE ParticipantCode = ? AND "
                    "Site = ?", {code, site}),
              std::to_string(kSessions * (kAnswers + 1)));
    EXPECT_EQ(Count("SELECT count(*) FROM tbl_SyncHistory WHERE ParticipantCode = ? AND "
                    "Site = ?", {code, site}),
              "1");
    // What was stored is no longer marked for upload on the handheld, so the next HotSync would
    // not send it again.
    EXPECT_TRUE(DirtyIds(handhelds[i]->path(), "Session-Tqvs").empty());
  }
  // The totals have no condition, 6 * 8 = 48 sessions and 6 * 3 * 8 = 144 answers, so they also
  // catch stray rows that the counts by code and site would miss.
  EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_DeviceSession"),
            std::to_string(kSessions * 8));
  EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_Result"),
            std::to_string(kSessions * kAnswers * 8));
}

// A site's rows reach its tables through a staging copy (no COPY goes into a
// table its policies hold): a row the database refuses there is still named
// with its unit, what is not stored stays on the handheld, and the next HotSync
// stores it once.
TEST_P(SiteSeparationTest, ARowRefusedUnderTheSitesPoliciesIsToldAndStoredOnceLater) {
  const fs::path north = AddSite("north", {"N1"});
  TemporaryHandheld handheld;
  FillHandheld(handheld.path(), "N1");
  // The second session's second answer.
  RefuseRows(study, "INSERT", "tbl_Result",
             "NEW.ResultTime = TIMESTAMP '2004-03-01 00:10:02'", "refused here");
  // The trigger must be in place before this upload. It matches the time of a single answer, so
  // one row is refused while the rest of the data is good.
  const ProcessResult synced = SiteArdeno(north, {"hotsync", handheld.path().string()});
  EXPECT_EQ(synced.exitStatus, kHotSyncNotDone) << synced.err;
  // The message has to carry both the unit's name and the trigger's own text, though the row went
  // through a staging copy first.
  EXPECT_NE(synced.err.find("TransformResponseXmlToDB:  refused here"), std::string::npos)
      << synced.err;
  // How many sessions get stored beside the refused one is left open. The checks that follow are
  // worked out from the number found.
  const std::string storedSessions = Count(
      "SELECT count(*) FROM tbl_DeviceSession WHERE ParticipantCode = ? AND Site = ?",
      {"N1", "north"});
  EXPECT_LT(std::stoi(storedSessions), kSessions);
  // Stored and waiting sessions must add up to 6: with 5 stored, 1 is still dirty and 15 answers
  // are in the table.
  EXPECT_EQ(static_cast<int>(DirtyIds(handheld.path(), "Session-Tqvs").size()),
            kSessions - std::stoi(storedSessions));
  // Exactly 3 answers for each stored session, so no answer of the refused session may remain, not
  // even the first one, which was good.
  EXPECT_EQ(Count("SELECT count(*) FROM tbl_Result WHERE Site = ?", {"north"}),
            std::to_string(std::stoi(storedSessions) * kAnswers));

  // Lifting the refusal is the sole change before the second HotSync of the same handheld.
  StopRefusingRows(study, "tbl_Result");
  ASSERT_EQ(SiteArdeno(north, {"hotsync", handheld.path().string()}).exitStatus, kHotSyncNotDone);
  // 6 sessions and 18 answers in all: what was missing has arrived, and what the first HotSync
  // stored was not stored again.
  EXPECT_EQ(Count("SELECT count(*) FROM tbl_DeviceSession WHERE Site = ?", {"north"}),
            std::to_string(kSessions));
  EXPECT_EQ(Count("SELECT count(*) FROM tbl_Result WHERE Site = ?", {"north"}),
            std::to_string(kSessions * kAnswers));
  EXPECT_TRUE(DirtyIds(handheld.path(), "Session-Tqvs").empty());
}
}  // namespace
}  // namespace ardeno::testing
