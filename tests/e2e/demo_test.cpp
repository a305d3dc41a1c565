// `ardeno demo`, the user's path, run as a user would, and checked against the
// handheld and the study database directly; and the sample study it carries,
// checked for agreement between its SQL rows and its protocol document.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "handheld/solvane_util.h"
#include "platform/desktop_date_time.h"
#include "studydb/connection.h"
#include "studydb/database_handle.h"
#include "studydb/recordset.h"
#include "tests/e2e/sample_study.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/process_runner.h"
#include "tests/support/program_folder.h"
#include "tests/support/scratch_server_database.h"
#include "tests/support/study_fixture.h"

namespace ardeno {
namespace {

namespace fs = std::filesystem;
using testing::BuiltProgram;
using testing::ProcessOptions;
using testing::ReadFileText;
using testing::RunProcess;
using testing::TemporaryHandheld;

// Taken from the source tree, so the demo's own copy of the protocol is compared with the file
// that a maintainer edits.
const fs::path kSamples = fs::path(ARDENO_SOURCE_DIR) / "samples";
const fs::path kProtocolFile = kSamples / "Backup" / "Mood and Sleep.tqv";

using Rows = std::vector<std::vector<std::string>>;

// Runs one statement and copies the whole result into text, so that rows can be compared with
// strings built from the handheld's records. Columns are reached by their position in the SELECT
// list. No rows give an empty result, which is why callers check the size before they index a row
// whose presence is in question.
Rows Query(studydb::Connection& connection, const std::string& sql,
           const studydb::Parameters& params = {}) {
  studydb::Recordset set;
  set.Open(connection, sql, params);
  Rows rows;
  for (; !set.Eof(); set.MoveNext()) {
    std::vector<std::string> row;
    for (std::size_t i = 0; i < set.FieldCount(); ++i) {
      // A null becomes the word NULL, so it differs from an empty text in the comparisons.
      row.push_back(set.Field(i).IsNull() ? "NULL" : set.Field(i).ToText());
    }
    rows.push_back(row);
  }
  return rows;
}

// Finds the first line that begins with the key, a space, an equals sign and a space, and returns
// the rest of it. For database_url the key has 12 characters, so the value starts at position 15.
// A missing key and an empty value both give an empty string, so callers test for that.
std::string SettingOf(const fs::path& settingsFile, const std::string& key) {
  std::ifstream in(settingsFile);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + " = ", 0) == 0) return line.substr(key.size() + 3);
  }
  return "";
}

using DiaryRecord = testing::StoredDiary;

std::vector<DiaryRecord> HandheldRecords(const fs::path& handheld, const std::string& table) {
  return testing::ReadDiaries(handheld, table);
}

// Turns a handheld time into the text form the database uses. Both sides of a comparison are then
// plain strings, and a shift in the conversion during upload shows as a mismatch.
std::string DatabaseTime(std::uint32_t palmTime) {
  return ToDatabaseText(CSolvaneUtil::DblPalmTimeToDate(palmTime));
}

// Each test gets its own fixture object and with it a new parent_, so folders made by one demo run
// are not seen by the next test.
class DemoTest : public ::testing::Test {
 protected:
  // Runs the built program as a separate process inside parent_, with any further arguments put
  // after the folder. The environment carries a password that is not the demo's, while the first
  // test opens the database with the one from the settings file.
  testing::ProcessResult Demo(const fs::path& folder, std::vector<std::string> more = {}) {
    ProcessOptions options;
    options.workingDirectory = parent_.path().string();
    options.environment["ARDENO_DATABASE_PASSWORD"] = "not the demo's password";
    std::vector<std::string> argv = {BuiltProgram("ardeno"), "demo", "--dir", folder.string()};
    argv.insert(argv.end(), more.begin(), more.end());
    return RunProcess(argv, options);
  }

  TemporaryHandheld parent_;  // a fresh temporary folder to work in
};

// Runs the demo once, then reads the handheld folder and the study database itself instead of
// relying on the printed report. Expected rows are built from the handheld's records and compared
// with the stored ones; the report is checked last against the same counts. One more HotSync at
// the end must leave the row counts as they are.
TEST_F(DemoTest, TheWeekArrivesInTheStudyDatabaseOnce) {
  // An earlier demo folder, which the demo replaces.
  const fs::path folder = parent_.path() / "demo";
  fs::create_directories(folder / "program");
  // This marker file is what sets an earlier demo folder apart from a folder with other content,
  // which the demo refuses.
  std::ofstream(folder / ".ardeno-demo") << "earlier\n";
  std::ofstream(folder / "program" / "stale.txt") << "from an earlier demo\n";

  const auto result = Demo(folder);
  ASSERT_EQ(result.exitStatus, 0) << result.out << result.err;
  EXPECT_FALSE(fs::exists(folder / "program" / "stale.txt"));

  const fs::path program = folder / "program";
  const fs::path handheld = folder / "handheld";
  const fs::path settings = program / "ArdenoSync.conf";
  struct stat status {};
  ASSERT_EQ(::stat(settings.c_str(), &status), 0);
  // The mask drops the file type bits from the mode. What remains must be read and write for the
  // owner alone, since the file holds the database password.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadFileText(program / "Backup" / "Mood and Sleep.tqv"), ReadFileText(kProtocolFile))
      << "the embedded protocol is the sample's";
  const std::string password = SettingOf(settings, "database_password");
  // This has to stop the test when the password is empty: a search for an empty string succeeds at
  // position 0, so the next check would fail for the wrong reason.
  ASSERT_FALSE(password.empty());
  EXPECT_EQ(result.out.find(password), std::string::npos) << "the password is never shown";
  EXPECT_EQ(ReadFileText(folder / "dialogs.jsonl"), "") << "the happy path shows no message box";

  // The closing hint's sqlcipher line runs as printed, once the password is put in.
  const std::size_t hint = result.out.find("\n  sqlcipher ");
  ASSERT_NE(hint, std::string::npos) << result.out;
  // The match begins at the line break, so 3 skips that and the two spaces of indent. With the
  // match at 10 and the next line break at 50, the text starts at 13 and is 37 characters long,
  // ending just before the break.
  std::string shellLine = result.out.substr(hint + 3, result.out.find('\n', hint + 1) - hint - 3);
  // The printed placeholder is 5 characters long with its quotes, and the quoted password takes
  // its place.
  shellLine.replace(shellLine.find("'...'"), 5, "'" + password + "'");
  const auto opened = RunProcess({"/bin/sh", "-c", shellLine});
  EXPECT_EQ(opened.exitStatus, 0) << shellLine << "\n" << opened.err;
  EXPECT_EQ(opened.err, "");
  EXPECT_FALSE(opened.out.empty());
  EXPECT_NE(result.out.find("the study database is ARDENO.2.0.0.5.cldf: the conduit opens that "
                            "name when the folder has it, else ARDENO.cldf"),
            std::string::npos);

  const std::vector<DiaryRecord> sessions = HandheldRecords(handheld, "Session-Tqvs");
  // One handheld table holds both kinds of record. Key 0 marks an alarm audit entry, and other
  // keys name the session an answer belongs to.
  std::vector<DiaryRecord> answers, audits;
  for (const DiaryRecord& record : HandheldRecords(handheld, "Answer-Tqvs")) {
    (record.key == 0 ? audits : answers).push_back(record);
  }
  // These minimums keep the comparisons below from passing on empty tables.
  ASSERT_GT(sessions.size(), 20u);
  ASSERT_GT(answers.size(), sessions.size());
  ASSERT_FALSE(audits.empty());
  for (const std::vector<DiaryRecord>& table : {sessions, answers, audits}) {
    // A cleared dirty flag means that the record no longer waits for an upload.
    for (const DiaryRecord& record : table) EXPECT_FALSE(record.dirty);
  }

  studydb::Connection connection;
  connection.Open(studydb::ConnectionTarget{(program / "ARDENO.2.0.0.5.cldf").string(), password});
  // Every handheld session is one row, with its begin time and questionnaire.
  std::multiset<std::string> expected_sessions, stored_sessions;
  // The sets keep duplicates, so a session stored twice makes the stored side longer and the
  // comparison fails. A plain set would hide that.
  for (const DiaryRecord& session : sessions) {
    expected_sessions.insert(DatabaseTime(session.time) + " " + session.f4);
  }
  // The "Alarm Audit" session is left out because it has no session record on the handheld; its
  // entries are checked further down.
  for (const auto& row :
       Query(connection,
             "SELECT BeginTime, SourceQuestionnaire, ParticipantCode, SourceAccount FROM "
             "tbl_DeviceSession WHERE SourceQuestionnaire <> 'Alarm Audit'")) {
    stored_sessions.insert(row[0] + " " + row[1]);
    EXPECT_EQ(row[2], "P101");
    EXPECT_EQ(row[3], "Sleep Lab");
  }
  EXPECT_EQ(stored_sessions, expected_sessions);

  // Every answer under its own session, every audit entry under the one audit session.
  std::multiset<std::string> expected_answers, stored_answers;
  for (const DiaryRecord& answer : answers) {
    for (const DiaryRecord& session : sessions) {
      // An answer is expected under the session with its key. One without a session adds nothing
      // here, but it still counts in the total checked below.
      if (session.key == answer.key) {
        expected_answers.insert(DatabaseTime(session.time) + " " + DatabaseTime(answer.time) + " " +
                                answer.f4 + "=" + answer.f5);
      }
    }
  }
  // The session's begin time is part of each compared text, so an answer hung on another session
  // shows up unless both sessions began at the same time.
  for (const auto& row : Query(connection,
                               "SELECT s.BeginTime, r.ResultTime, r.Item, r.result FROM tbl_Result "
                               "r JOIN tbl_DeviceSession s ON s.SessionID = r.SessionID "
                               "WHERE s.SourceQuestionnaire <> 'Alarm Audit'")) {
    stored_answers.insert(row[0] + " " + row[1] + " " + row[2] + "=" + row[3]);
  }
  EXPECT_EQ(stored_answers, expected_answers);
  const Rows audit_sessions = Query(connection,
                                    "SELECT SessionID, BeginTime FROM tbl_DeviceSession WHERE "
                                    "SourceQuestionnaire = 'Alarm Audit'");
  // Must hold before the first row is indexed below.
  ASSERT_EQ(audit_sessions.size(), 1u);
  std::multiset<std::string> expected_items, stored_items;
  for (const DiaryRecord& audit : audits) {
    // The stored item of an audit entry is made of both texts of the record, joined by " - ".
    expected_items.insert(DatabaseTime(audit.time) + " " + audit.f4 + " - " + audit.f5);
  }
  for (const auto& row :
       Query(connection, "SELECT ResultTime, Item FROM tbl_Result WHERE SessionID = ?",
             {std::stoll(audit_sessions[0][0])})) {
    stored_items.insert(row[0] + " " + row[1]);
  }
  EXPECT_EQ(stored_items, expected_items);
  // The answers query joins sessions, so a result row without a session would not appear in it.
  // The plain count over the table includes such rows.
  EXPECT_EQ(Query(connection, "SELECT COUNT(*) FROM tbl_Result")[0][0],
            std::to_string(answers.size() + audits.size()));

  EXPECT_EQ(Query(connection,
                  "SELECT LastSyncStatus FROM tbl_Participant WHERE "
                  "ParticipantCode = 'P101'")[0][0],
            "Uploaded Data");
  // What the demo reports agrees, and the third HotSync stored nothing.
  EXPECT_NE(result.out.find(std::to_string(sessions.size()) + " sessions with " +
                            std::to_string(answers.size()) + " answers stored, and " +
                            std::to_string(audits.size()) +
                            " alarm audit entries under 1 \"Alarm Audit\" session"),
            std::string::npos)
      << result.out;
  // The next search starts from this position, so the same words printed for an earlier HotSync do
  // not satisfy it.
  const std::size_t third = result.out.find("HotSync 3:");
  ASSERT_NE(third, std::string::npos);
  EXPECT_NE(result.out.find("study database: nothing stored", third), std::string::npos);

  // One more HotSync, outside the demo, finds nothing either.
  const std::string rows_before =
      Query(connection, "SELECT COUNT(*) FROM tbl_DeviceSession")[0][0] + "/" +
      Query(connection, "SELECT COUNT(*) FROM tbl_Result")[0][0];
  // This run uses the program in the demo's own folder, not the built one, to show that the folder
  // still works after the demo has ended.
  ProcessOptions options;
  options.environment = testing::ProgramEnvironment();
  options.environment["ARDENO_ANSWERS"] = "no,no";
  EXPECT_EQ(
      RunProcess({(program / "ardeno").string(), "hotsync", handheld.string()}, options).exitStatus,
      0);
  EXPECT_EQ(Query(connection, "SELECT COUNT(*) FROM tbl_DeviceSession")[0][0] + "/" +
                Query(connection, "SELECT COUNT(*) FROM tbl_Result")[0][0],
            rows_before);
}

// Runs the demo with a PostgreSQL server of its own and checks that the settings name a server
// address, that no database file was made and that the server's folder is gone afterwards. Without
// a test server the case is skipped, not failed.
TEST_F(DemoTest, OnItsOwnServerTheWeekArrivesTooAndTheServerGoesAway) {
  if (!testing::TestServerAddress()) {
    GTEST_SKIP() << "no PostgreSQL server here (the test command installs and provides one)";
  }
  // The server runs as the postgres user, which must reach the demo folder.
  fs::permissions(parent_.path(), fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
  const fs::path folder = parent_.path() / "demo";
  const auto result = Demo(folder, {"--server"});
  ASSERT_EQ(result.exitStatus, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("of the week are in the study database, once"), std::string::npos)
      << result.out;
  // SettingOf gives an empty string for a missing key, so this also proves that the line is there.
  EXPECT_FALSE(SettingOf(folder / "program" / "ArdenoSync.conf", "database_url").empty());
  EXPECT_FALSE(fs::exists(folder / "program" / "ARDENO.2.0.0.5.cldf"));
  EXPECT_FALSE(fs::exists(folder / "server")) << "the throwaway server is stopped and removed";
}

// Tries a folder with a foreign file in it and a plain file in place of a folder. Both runs must
// end with status 1 and say why, and the contents must be the same afterwards.
TEST_F(DemoTest, RefusesAFolderThatHoldsSomethingElse) {
  const fs::path occupied = parent_.path() / "occupied";
  fs::create_directories(occupied);
  std::ofstream(occupied / "thesis.txt") << "do not lose me\n";
  const fs::path file = parent_.path() / "a-file";
  std::ofstream(file) << "not a folder\n";

  struct Case {
    fs::path folder;
    const char* message;
  };
  // Each case has its own message, so a refusal for the wrong reason fails too.
  for (const Case& c :
       {Case{occupied, "is not empty and holds no earlier demo"}, Case{file, "is not a folder"}}) {
    SCOPED_TRACE(c.folder.string());
    const auto result = Demo(c.folder);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  EXPECT_EQ(ReadFileText(occupied / "thesis.txt"), "do not lose me\n");
  // A count of one shows that the refused run left neither its marker nor a program folder beside
  // the user's file.
  EXPECT_EQ(std::distance(fs::directory_iterator(occupied), fs::directory_iterator()), 1);
  EXPECT_EQ(ReadFileText(file), "not a folder\n");
}

// The sample's SQL rows and protocol document describe the same study.
TEST(SampleStudyTest, SqlRowsAndProtocolDocumentAgree) {
  // Loads the sample study, then walks the protocol document and looks up each questionnaire in
  // the database. Names link the two sides, while database ids are fetched on the way and used in
  // the later queries.
  testing::SampleStudy sample;
  // A fatal check that fails inside a helper ends only that helper, so the test has to ask for
  // failures itself before it uses the connection.
  ASSERT_FALSE(::testing::Test::HasFailure()) << "the sample study did not load";
  studydb::Connection& connection = sample.study().connection();

  pugi::xml_document document;
  ASSERT_TRUE(document.load_file(sample.protocolDocument().c_str()));
  // A document without a protocol element gives an empty node and so an empty name, which the file
  // name check below then rejects.
  const pugi::xml_node protocol = document.select_node("//protocol").node();
  const std::string protocol_name = protocol.attribute("name").value();
  EXPECT_EQ(sample.protocolDocument().filename().string(), protocol_name + ".tqv");
  const Rows protocols = Query(
      connection, "SELECT ProtocolId, SyncId FROM tbl_Protocol WHERE Name = ?", {protocol_name});
  // Exactly one match is needed, because the id in the first row is used in the queries that
  // follow.
  ASSERT_EQ(protocols.size(), 1u);
  EXPECT_FALSE(protocols[0][1].empty());
  EXPECT_EQ(Query(connection,
                  "SELECT COUNT(*) FROM tbl_Participant WHERE ProtocolId = ? AND "
                  "Active = 1 AND DeviceType = 'Palm'",
                  {std::stoll(protocols[0][0])})[0][0],
            "3");

  // Filled across all questionnaires and compared after the loop, so the sample as a whole has to
  // show the listed kinds, not each questionnaire.
  std::set<std::string> types, alarms;
  for (const pugi::xpath_node found : document.select_nodes("//questionnaire")) {
    const pugi::xml_node questionnaire = found.node();
    const std::string name = questionnaire.attribute("name").value();
    const pugi::xml_node alert = questionnaire.child("alert");
    SCOPED_TRACE(name);
    const Rows rows = Query(connection,
                            "SELECT q.QuestionnaireId, q.SyncId, i.Code FROM tbl_Questionnaire q "
                            "JOIN tbl_Item i ON i.questionnaireId = q.QuestionnaireId "
                            "WHERE q.ProtocolID = ? AND q.Name = ? AND i.FirstQuestion = 1",
                            {std::stoll(protocols[0][0]), name});
    // One row means one questionnaire of that name in the protocol with one first item. Two first
    // items would give two rows, and none would give no row.
    ASSERT_EQ(rows.size(), 1u) << "one first question in the database";
    EXPECT_FALSE(rows[0][1].empty());
    EXPECT_EQ(rows[0][2], alert.attribute("firstItem").value());

    const std::string alarm = alert.attribute("type").value();
    alarms.insert(alarm);
    // Only these two alarm types are checked for stored clock times. The document's "scheduled" is
    // "fixedschedule" in the database, while "perdevice" is the same in both.
    if (alarm == "scheduled" || alarm == "perdevice") {
      const Rows times =
          Query(connection,
                "SELECT t.AlertTime FROM tbl_Alert a JOIN tbl_AlertTime t ON "
                "t.AlertId = a.AlertId WHERE a.QuestionnaireId = ? AND a.Type = ?",
                {std::stoll(rows[0][0]), alarm == "scheduled" ? "fixedschedule" : "perdevice"});
      ASSERT_FALSE(times.empty()) << "alarm times in the database";
      for (const auto& time : times) {
        // The whole text has to match, so 08:30:00 passes and 8:30:00 does not.
        EXPECT_TRUE(std::regex_match(time[0], std::regex(R"(\d\d:\d\d:\d\d)"))) << time[0];
      }
    }
    // The ids are all gathered before a jump is checked, since an item may lead to one that comes
    // later in the list.
    std::set<std::string> items;
    for (const pugi::xml_node item : questionnaire.child("items").children()) {
      items.insert(item.attribute("itemid").value());
      types.insert(item.attribute("type").value());
    }
    EXPECT_TRUE(items.contains(alert.attribute("firstItem").value()));
    // The leading dot keeps the search inside this questionnaire. Without it the jumps of the
    // whole document would be tested against this one's ids.
    for (const pugi::xpath_node next : questionnaire.select_nodes(".//*[@nextitem]")) {
      EXPECT_TRUE(items.contains(next.node().attribute("nextitem").value()))
          << next.node().attribute("nextitem").value();
    }
  }
  // Equality works both ways: a kind that drops out of the sample fails, and so does a new one
  // until it is added here.
  EXPECT_EQ(types, (std::set<std::string>{"instruction", "binary", "choice", "intresponse",
                                          "freeformint", "datetime", "analog", "freeform", "end"}));
  EXPECT_EQ(alarms, (std::set<std::string>{"scheduled", "perdevice", "fixedinterval",
                                           "randominterval", "unprompted", "contingent"}));
}

}  // namespace
}  // namespace ardeno
