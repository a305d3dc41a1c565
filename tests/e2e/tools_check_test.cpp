// ardeno check on both kinds of study database: passes on the sample study and
// fails, with its fix, on each kind of set-up mistake, also those that would
// silently keep a participant from being prompted or answering; warns about a
// participant's HotSyncs from two zones; names the debug-mode rule when it
// decides where the database is looked for.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "tests/e2e/sample_study.h"
#include "tests/support/server_kinds.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

// Swaps only the first occurrence of the text, and fails the test when it is absent, so a sample
// document whose wording has changed cannot leave a case running on a study with no mistake in it.
// The ASSERT returns from this helper alone: the caller's lambda and the loop around it still go
// on.
void ReplaceInFile(const fs::path& path, const std::string& from, const std::string& to) {
  std::string text = ReadFileText(path);
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  // Binary mode keeps the line ends as they were read. The unnamed stream closes at the end of
  // this statement, so the new text is on disk before check is run.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Root reads every file: run as root, the command is left without that power,
// so a file it may not read is refused to it as to anyone else.
std::vector<std::string> WithoutRootsReadOverride(const std::vector<std::string>& command) {
  // The effective user decides what the kernel lets a process read, so that is the one asked for;
  // anyone but root gets the command back unchanged.
  if (::geteuid() != 0) return command;
  // Both go, since either one lets a process read a file whose mode forbids it.
  const std::string capabilities = "-dac_override,-dac_read_search";
  // A program that root executes is given whatever is in its inheritable or its bounding set, so
  // taking the two capabilities out of only one of them would let them come back. The "--" ends
  // setpriv's own options, and the command follows it unaltered.
  std::vector<std::string> wrapped = {"/usr/bin/setpriv", "--inh-caps=" + capabilities,
                                      "--bounding-set=" + capabilities, "--"};
  wrapped.insert(wrapped.end(), command.begin(), command.end());
  return wrapped;
}

class ToolsCheckTest : public ::testing::TestWithParam<studydb::ServerKind> {
 protected:
  // The skip stands in SetUp because gtest does not enter a test's body after a skip or fatal
  // failure there, so no SampleStudy is built for a server that is not available.
  void SetUp() override { ARDENO_SKIP_WITHOUT_SERVER(GetParam()); }
  studydb::ServerKind Kind() const { return AvailableKind(GetParam()); }
};
ARDENO_ON_BOTH_SERVER_KINDS(ToolsCheckTest);

// Exit status 0 alone would also fit a check that looked at nothing, so the test asks for the [ok]
// lines of several items by their full wording.
TEST_P(ToolsCheckTest, TheSampleStudyPassesEveryItem) {
  SampleStudy sample(Kind());
  // Needed for a pass: the first case of the next test shows that an empty participant code is
  // itself a failure.
  sample.SetParticipant("P101");
  const ProcessResult run =
      sample.Ardeno({"check", sample.folder().string(), sample.handheld().string()});
  EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
  EXPECT_EQ(run.out.find("[FAIL]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[ok]   questionnaire \"After nap\" first item \"A1\" is flagged"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("[ok]   participant P101 is an active Palm participant"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("[ok]   the zone \"Europe/Berlin\" set for P101 (tbl_ParticipantZone) "
                         "is one the time-zone database knows"),
            std::string::npos)
      << run.out;
  // The document writes this moment as 2024-01-15T14:30:00 and the database with a blank for the
  // T, so this line also shows that the two spellings count as the same date.
  EXPECT_NE(run.out.find("[ok]   tbl_Protocol.DateModified and the document's datemodified are "
                         "both 2024-01-15 14:30:00"),
            std::string::npos)
      << run.out;
  // The ending rules out warnings too: a run with one ends in "0 failed, 1 warning" instead.
  EXPECT_TRUE(run.out.ends_with(" passed, 0 failed\n")) << run.out;
}

TEST_P(ToolsCheckTest, EachSetUpMistakeFailsItsItemWithTheFix) {
  // Each row breaks a fresh sample study in one way. failedItem and fix are pieces of the expected
  // output, not whole lines, so paths and other varying parts can be left out of them.
  const struct {
    const char* mistake;
    std::function<void(SampleStudy&)> make;
    const char* failedItem;
    const char* fix;
    bool fileOnly = false;  // the test server lets anyone in, whatever the password
  } cases[] = {
      {"no participant code", [](SampleStudy& s) { s.SetParticipant(""); },
       "the participant code (USER) is set", "ardeno handheld setting"},
      {"misspelt settings database",
       [](SampleStudy& s) {
         // The setting command accepts the misspelt name and exits with 0, so nothing tells the
         // team of the slip at that moment; it comes out only when check looks for the exact name.
         ASSERT_EQ(s.Ardeno({"handheld", "setting", s.handheld().string(), "Personalisation-Tqvs",
                             "USER", "P101"})
                       .exitStatus,
                   0);
       },
       "Personalization-Tqvs is on the handheld", "the database name is exact"},
      {"unknown participant", [](SampleStudy& s) { s.SetParticipant("P999"); },
       "participant P999 is an active Palm participant", "correct the code on the handheld"},
      {"questionnaire renamed in the database",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         // The document still says "Morning". The new name differs by more than letter case, which
         // is why this fails where a mere difference in case only warns.
         s.study().connection().Execute("UPDATE tbl_Questionnaire SET Name = 'Morning survey' WHERE Name = ?",
                          {"Morning"});
       },
       "questionnaire \"Morning\" is in tbl_Questionnaire of protocol 1",
       "so both read the same"},
      {"missing protocol document",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         fs::remove(s.protocolDocument());
       },
       "Backup/Mood and Sleep.tqv exists", "put the protocol document there"},
      {"protocol document that does not parse",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         // The text stops right after the equals sign, its 20th character: 5 for the tqv tag and
         // 15 for the start of the protocol tag. That is the column 20 in the expected message.
         std::ofstream(s.protocolDocument(), std::ios::trunc) << "<tqv><protocol name=";
       },
       "Mood and Sleep.tqv line 1, column 20: Error parsing element attribute", "correct the document there"},
      {"protocol document that cannot be read",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         // Takes the read right from the owner as well. Run as root, this row depends on
         // WithoutRootsReadOverride, or the document would still open and the item would pass.
         fs::permissions(s.protocolDocument(), fs::perms::none);
       },
       "Mood and Sleep.tqv cannot be read: Permission denied", "chmod 644"},
      {"scheduled alert without alarm times",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         // The alert is shared, so the fix has to name each of the three participants it would
         // leave unprompted, not just P101, whose handheld is being checked.
         s.study().connection().Execute("DELETE FROM tbl_AlertTime WHERE AlertId = ?", {1});
       },
       "questionnaire \"Morning\" has alarm times", "P101, P102, P103 would never be prompted"},
      {"nextitem naming no item",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         ReplaceInFile(s.protocolDocument(), "nextitem=\"E4\"", "nextitem=\"E9\"");
       },
       "questionnaire \"Evening\" items lead only to items that exist", "leads to \"E9\""},
      {"item type in another letter case",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         ReplaceInFile(s.protocolDocument(), "type=\"choice\"", "type=\"Choice\"");
       },
       "questionnaire \"Evening\" items are all of a known type",
       "\"E1\" has type \"Choice\""},
      {"two answers with one code",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         // E1 already has an answer coded 1, so turning its 2 into a 1 makes two answers that
         // could not be told apart once stored.
         ReplaceInFile(s.protocolDocument(), "<choice value=\"2\" nextitem=\"E2\">",
                       "<choice value=\"1\" nextitem=\"E2\">");
       },
       "questionnaire \"Evening\" items give each answer its own code",
       "\"E1\" uses the value \"1\" twice"},
      {"an answer with a reserved code",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         // No other answer of E1 has this code, so the row shows that a reserved code is refused
         // even when it is not a duplicate.
         ReplaceInFile(s.protocolDocument(), "<choice value=\"5\" nextitem=\"E2\">",
                       "<choice value=\"-9992\" nextitem=\"E2\">");
       },
       "questionnaire \"Evening\" items give each answer its own code",
       "\"E1\" uses the reserved value \"-9992\""},
      {"two participants with one code",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         // The code is set in small letters on purpose: p101 and P101 have to count as one code,
         // and the failure lists both participants' ids, 1 and 2, under it.
         s.study().connection().Execute("UPDATE tbl_Participant SET ParticipantCode = 'p101' WHERE "
                          "ParticipantCode = ?",
                          {"P102"});
       },
       "every active participant has a code of their own", "P101 (ParticipantId 1, 2)"},
      {"alert type in capitals",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         ReplaceInFile(s.protocolDocument(), "type=\"scheduled\"", "type=\"Scheduled\"");
       },
       "questionnaire \"Morning\" alert type \"Scheduled\" is known", "use one of scheduled,"},
      {"first item not flagged",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         s.study().connection().Execute("UPDATE tbl_Item SET FirstQuestion = 0 WHERE Code = ?", {"M0"});
       },
       "questionnaire \"Morning\" first item \"M0\" is flagged FirstQuestion",
       "INSERT INTO tbl_Item"},
      {"participant not a Palm",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         // P102 is changed while the handheld belongs to P101: check has to look at the study's
         // other participants too, not only at the one whose handheld it is given.
         s.study().connection().Execute("UPDATE tbl_Participant SET DeviceType = 'Phone' WHERE "
                          "ParticipantCode = ?",
                          {"P102"});
       },
       "DeviceType is Palm", "SET DeviceType = 'Palm'"},
      {"zone the time-zone database does not know",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         // Again P102 and not the handheld's own participant. The expected fix stops after "zone "
         // so that the arguments of the suggested command stay free.
         s.study().connection().Execute(
             "INSERT INTO tbl_ParticipantZone (ParticipantCode, TimeZone) VALUES (?, ?)",
             {"P102", "Europe/Berlim"});
       },
       "the zone \"Europe/Berlim\" set for P102 (tbl_ParticipantZone) is one the time-zone",
       "ardeno studydb zone "},
      {"table missing from the database",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         s.study().connection().Execute("DROP TABLE tbl_AlertTime");
       },
       "table tbl_AlertTime has the columns the conduit uses", "create the table"},
      {"settings file others can read",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         // The add option matters: by default permissions() replaces the whole mode, which would
         // take the owner's own read right away and make this a different mistake.
         fs::permissions(s.folder() / "ArdenoSync.conf", fs::perms::others_read,
                         fs::perm_options::add);
       },
       "ArdenoSync.conf can be read only by its owner", "chmod 600 "},
      {"wrong password in the settings",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         s.study().folder().WriteFile("ArdenoSync.conf", "database_password = not-it\n");
       },
       "the study database opens: Study database ", "ardeno studydb rekey", true},
  };
  // A new SampleStudy for each row keeps one mistake from showing up in the next row's output; the
  // trace names the row when an expectation fails.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mistake);
    if (c.fileOnly && Kind() != studydb::ServerKind::SqlCipher) continue;
    SampleStudy sample(Kind());
    c.make(sample);
    // The command is spelled out here, not run through sample.Ardeno, so that it can be wrapped
    // for root. It still gets the sample's own options.
    const std::vector<std::string> check = {(sample.folder() / "ardeno").string(), "check",
                                            sample.folder().string(), sample.handheld().string()};
    const ProcessResult run = RunProcess(WithoutRootsReadOverride(check), sample.options());
    EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
    const auto failed = run.out.find("[FAIL] ");
    // ASSERT and not EXPECT, because substr would throw on npos. It ends the whole test, so the
    // rows after this one are not run.
    ASSERT_NE(failed, std::string::npos) << run.out;
    // Keeps everything from the first failure to the end. One mistake may fail several items, such
    // as a dropped table, so the expected one need not be the first.
    const std::string failure = run.out.substr(failed);
    EXPECT_NE(failure.find(c.failedItem), std::string::npos) << run.out;
    EXPECT_NE(failure.find("fix: "), std::string::npos) << run.out;
    EXPECT_NE(failure.find(c.fix), std::string::npos) << run.out;
    // Asked for every row, since a failure message is where a password would most easily slip into
    // the output.
    EXPECT_EQ(run.out.find(StudyFixture::kPassword), std::string::npos);
  }
}

// The database finds a name whatever its case and the conduit never reads the
// database's protocol date, so these pass the HotSync silently: check warns,
// saying what the conduit does, and does not fail.
TEST_P(ToolsCheckTest, NamesDifferingInCaseAndDisagreeingDatesWarnWithTheFix) {
  // Here warning is matched from its "[warn]" tag on, and fix is looked for only within that one
  // warning.
  const struct {
    const char* disagreement;
    std::function<void(SampleStudy&)> make;
    const char* warning;
    const char* fix;
  } cases[] = {
      {"questionnaire name in another case in the database",
       [](SampleStudy& s) {
         // One letter changes, "Mood check" to "Mood Check". The database would match the two, so
         // the only harm is two spellings: one on the handheld, the other with the stored
         // sessions.
         s.study().connection().Execute(
             "UPDATE tbl_Questionnaire SET Name = 'Mood Check' WHERE QuestionnaireId = 3");
       },
       "[warn] questionnaire \"Mood check\" is \"Mood Check\" in tbl_Questionnaire: the names "
       "differ in case",
       "the handheld shows \"Mood check\" and the uploaded sessions are stored under \"Mood "
       "Check\" (tbl_DeviceSession.SourceQuestionnaire); make both read the same: correct the "
       "document's name, or UPDATE tbl_Questionnaire SET Name = 'Mood check' WHERE "
       "QuestionnaireId = 3"},
      {"protocol name in another case in the document",
       [](SampleStudy& s) {
         // This time the document is the side that changes, and the suggested UPDATE brings the
         // database's name to the document's.
         ReplaceInFile(s.protocolDocument(), "<protocol name=\"Mood and Sleep\"",
                       "<protocol name=\"Mood And Sleep\"");
       },
       "[warn] the document's protocol name \"Mood And Sleep\" and tbl_Protocol's \"Mood and "
       "Sleep\" differ in case",
       "UPDATE tbl_Protocol SET Name = 'Mood And Sleep' WHERE ProtocolId = 1"},
      {"database's protocol date not the document's",
       [](SampleStudy& s) {
         // Only the database's date moves. The suggested UPDATE sets it back to the document's
         // moment, written with a blank in place of the T.
         s.study().connection().Execute(
             "UPDATE tbl_Protocol SET DateModified = '2024-02-01 10:00:00' WHERE ProtocolId = 1");
       },
       "[warn] tbl_Protocol.DateModified 2024-02-01 10:00:00 and the document's datemodified "
       "2024-01-15T14:30:00 disagree",
       "the conduit goes by the document's datemodified alone (a new one loads the protocol on "
       "the handheld at the next HotSync); to keep the record true, UPDATE tbl_Protocol SET "
       "DateModified = '2024-01-15 14:30:00' WHERE ProtocolId = 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.disagreement);
    SampleStudy sample(Kind());
    sample.SetParticipant("P101");
    c.make(sample);
    const ProcessResult run =
        sample.Ardeno({"check", sample.folder().string(), sample.handheld().string()});
    EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
    const auto warned = run.out.find(c.warning);
    ASSERT_NE(warned, std::string::npos) << run.out;
    // Cuts out the one warning, up to the next line that starts with two blanks and a bracket. The
    // "fix:" line is indented by nine blanks, so it stays in. If the warning comes last, find
    // gives npos and the huge count that results makes substr run to the end of the text.
    const std::string fix = run.out.substr(warned, run.out.find("\n  [", warned) - warned);
    EXPECT_NE(fix.find("\n         fix: "), std::string::npos) << fix;
    EXPECT_NE(fix.find(c.fix), std::string::npos) << fix;
    // Exactly one warning: the disagreement must not set off a second item.
    EXPECT_TRUE(run.out.ends_with(" passed, 0 failed, 1 warning\n")) << run.out;
  }
}

// The zone the team set is the one the handheld's times are read in, whatever
// desktops the participant synced at; two zones warn but do not fail.
TEST_P(ToolsCheckTest, HotSyncsFromTwoZonesWarnNamingThemWithoutFailing) {
  SampleStudy sample(Kind());
  sample.SetParticipant("P101");
  // Three HotSyncs but two zones: New York comes back, and the warning must still count 2 and name
  // it once.
  for (const char* zone : {"America/New_York", "Asia/Kolkata", "America/New_York"}) {
    // TZ puts the HotSync's process in the desktop's zone. The setting stays in the options, so
    // the check below runs under the last one, New York, and must still name Europe/Berlin as the
    // zone used.
    sample.options().environment["TZ"] = zone;
    const ProcessResult run = sample.HotSync();
    ASSERT_EQ(run.exitStatus, 0) << run.err;
  }
  const ProcessResult run =
      sample.Ardeno({"check", sample.folder().string(), sample.handheld().string()});
  EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("  [warn] P101's HotSyncs came from 2 time zones: America/New_York, "
                         "Asia/Kolkata\n         fix: their handheld's times are read in the "
                         "zone the study team set, Europe/Berlin: if that is not where they "
                         "lived, set the zone they lived in with ardeno studydb zone "),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(run.out.ends_with(" passed, 0 failed, 1 warning\n")) << run.out;
  // P102 has not synced in this test, so no line about their HotSyncs may appear.
  EXPECT_EQ(run.out.find("P102's HotSyncs"), std::string::npos);
}

// The rule goes by the path as it is given, so a link to the sample folder under another name is
// enough to set it off; the folder itself is not moved.
TEST_P(ToolsCheckTest, TheDebugModeRuleIsNamedWhereItDecides) {
  SampleStudy sample(Kind());
  sample.SetParticipant("P101");
  // The same program folder reached through a path holding "Projects".
  const fs::path projects = sample.folder().parent_path() /
                            ("Projects-" + sample.folder().filename().string());
  fs::create_directory_symlink(sample.folder(), projects);
  const fs::path debugFolder = sample.folder() / "debug";
  sample.options().environment["ARDENO_DEBUG_FOLDER"] = debugFolder.string();
  // No handheld is passed, so check is also run here with the program folder alone.
  const ProcessResult run = sample.Ardeno({"check", projects.string()});
  // Removes the link and not the folder it points to. The link lies beside the sample folder, not
  // in it, so the test clears it away itself.
  fs::remove(projects);
  // The file is looked for there, and on both kinds the protocol documents.
  EXPECT_EQ(run.exitStatus, 1) << run.out;
  EXPECT_NE(run.out.find("[ok]   debug mode: the program folder's path " + projects.string() +
                         " contains \"Projects\", so the conduit looks for the study database "
                         "file and Backup/ in the debug folder " + debugFolder.string()),
            std::string::npos)
      << run.out;
  // With a server there is no database file to look for in the debug folder, so the advice to move
  // the program folder is asked of the file kind only.
  if (Kind() == studydb::ServerKind::SqlCipher) {
    EXPECT_NE(run.out.find("fix: move the program folder to a path without \"Projects\""),
              std::string::npos)
        << run.out;
  }
}

// The two statuses let a script tell a check that ran and found a fault (1) from a command line it
// could not make sense of (2). Neither depends on the kind of database, so this is a plain TEST.
TEST(ToolsCheckUsageTest, AMissingProgramFolderIsAnErrorAndWrongUsageStatusTwo) {
  SampleStudy sample;
  EXPECT_EQ(sample.Ardeno({"check", (sample.folder() / "nowhere").string()}).exitStatus, 1);
  EXPECT_EQ(sample.Ardeno({"check"}).exitStatus, 2);
}

}  // namespace
}  // namespace ardeno::testing
