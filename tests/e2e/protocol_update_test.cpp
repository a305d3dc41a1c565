// HotSyncs that bring the participant's protocol onto the handheld: the first
// load, an unchanged protocol, a changed one, unprocessed sessions and audit
// entries, names and dates as authors write them, a load that fails part way,
// debug mode and a missing protocol document. Runs the real programs on a
// handheld folder and a keyed study database.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/e2e/protocol_hotsync_fixture.h"
#include "tests/support/immutable_file.h"
#include "tests/support/program_folder.h"

namespace ardeno {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileText;
using testing::RunProcess;
using testing::kNineTables;
using testing::kSampleProtocolFile;
using ProtocolUpdateTest = testing::EitherProtocolHotSyncTest;
// ProtocolUpdateTest is only an alias of the shared fixture, so GetParam() in the cases below is
// the kind of study database. A step added to a case has to work with both the SQLCipher file and
// PostgreSQL.
ARDENO_ON_BOTH_SERVER_KINDS(ProtocolUpdateTest);

// Starts from a handheld without protocol tables, so there is nothing to compare or delete and no
// question is asked. The status then ends in a period; the cases where the user agrees to a
// deletion expect the same words without it.
TEST_P(ProtocolUpdateTest, FirstHotSyncLoadsTheNineTables) {
  const std::string log = HotSync();
  for (const char* table : kNineTables) {
    // The newline in the searched text ties the match to the end of the log line, so a longer name
    // that merely begins like this table's does not count.
    EXPECT_NE(log.find(std::string("Created DB: ") + table + "\n"), std::string::npos) << table;
    EXPECT_TRUE(OnHandheld(table)) << table;
  }
  EXPECT_NE(log.find("Downloaded New Ardeno Protocol\n"), std::string::npos);
  EXPECT_EQ(Status(), "Downloaded New Protocol.");
  EXPECT_EQ(Dialogs(), "");
}

// With the document untouched between two HotSyncs, the second must create nothing. The status
// then speaks of the upload alone, and the dump of Protocol-Tqvs shows the table's content
// unchanged.
TEST_P(ProtocolUpdateTest, TheSameProtocolIsLeftAsItIs) {
  HotSync();
  const std::string before =
      Ardeno({"handheld", "dump", handheld_.path().string(), "Protocol-Tqvs"}).out;
  const std::string log = HotSync();
  EXPECT_EQ(log.find("Created DB: "), std::string::npos) << log;
  EXPECT_EQ(Ardeno({"handheld", "dump", handheld_.path().string(), "Protocol-Tqvs"}).out, before);
  EXPECT_EQ(Status(), "Uploaded Data");
  EXPECT_EQ(Dialogs(), "");
}

TEST_P(ProtocolUpdateTest, AChangedModificationDateReloadsTheProtocol) {
  HotSync();
  const fs::path document = study_.folder().path() / "Backup" / kSampleProtocolFile;
  // The class [^"]* stops at the attribute's closing quote, so the attributes after it survive.
  // regex_replace changes each match in the document, not just the first.
  const std::string changed = std::regex_replace(
      ReadFileText(document), std::regex("datemodified=\"[^\"]*\""),
      "datemodified=\"2026-12-01T08:00:00\"");
  WriteProtocolDocument(document, changed);
  const std::string log = HotSync();
  // Both matches belong to this one session: HotSync returns its own session's log, which is why
  // the previous case finds no "Created DB: " after an earlier load.
  EXPECT_EQ(testing::Count(log, "Created DB: Protocol-Tqvs\n"), 2) << log;
  EXPECT_EQ(Status(), "Downloaded New Protocol.");
}

// The stray session survives the upload and forces the question about deletion. One changed
// document serves both halves: the refusal leaves the old protocol on the handheld, so the dates
// still differ and the next HotSync asks again.
TEST_P(ProtocolUpdateTest, UnprocessedSessionsAreKeptUnlessTheUserAgrees) {
  HotSync();
  AddUnprocessedSession();
  const fs::path document = study_.folder().path() / "Backup" / kSampleProtocolFile;
  WriteProtocolDocument(document, std::regex_replace(ReadFileText(document),
                                                     std::regex("datemodified=\"[^\"]*\""),
                                                     "datemodified=\"2026-12-01T08:00:00\""));

  const std::string declined = HotSync("no");
  EXPECT_EQ(declined.find("Created DB: "), std::string::npos) << declined;
  // Question, buttons and answer are matched as one string, which proves that the "no" was given
  // to this very question and not to another dialog.
  EXPECT_NE(Dialogs().find("\" Delete Unprocessed Response Data to load new protocol? \", "
                           "\"buttons\": \"yesnocancel\", \"title\": \"\", \"answer\": \"no\""),
            std::string::npos)
      << Dialogs();
  EXPECT_TRUE(OnHandheld("Session-Tqvs"));

  const std::string accepted = HotSync("yes");
  EXPECT_NE(accepted.find("Created DB: Protocol-Tqvs\n"), std::string::npos) << accepted;
  EXPECT_FALSE(OnHandheld("Session-Tqvs"));
  EXPECT_EQ(Status(), "Downloaded New Protocol");
}

// Guards the order of the steps: the new protocol must be transformed before the sessions are
// removed. If the removal came first, a broken document would cost the participant's data and
// bring nothing in return.
TEST_P(ProtocolUpdateTest, AFailedTransformationLeavesTheHandheldAsItWas) {
  HotSync();
  AddUnprocessedSession();
  const std::string protocolBefore =
      Ardeno({"handheld", "dump", handheld_.path().string(), "Protocol-Tqvs"}).out;
  // The text breaks off inside the start tag, so no XML parser can accept it.
  WriteProtocolDocument(study_.folder().path() / "Backup" / kSampleProtocolFile,
                        "<protocol name=");

  // Answering "yes" rules out a refusal as the reason why the session is kept; only the failed
  // transformation can explain it.
  const std::string log = HotSync("yes");
  EXPECT_EQ(log.find("Created DB: "), std::string::npos) << log;
  EXPECT_NE(Dialogs().find("\"Error getting Protocol - New Protocol not loaded\""),
            std::string::npos)
      << Dialogs();
  EXPECT_TRUE(OnHandheld("Session-Tqvs"));
  EXPECT_EQ(Ardeno({"handheld", "dump", handheld_.path().string(), "Protocol-Tqvs"}).out,
            protocolBefore);
  // The stray session of an unknown questionnaire stays behind, so no upload success is recorded.
  EXPECT_EQ(Status(), "Performed Sync");
}

TEST_P(ProtocolUpdateTest, AMissingProtocolDocumentIsReportedWithTheSecondChoice) {
  fs::remove(study_.folder().path() / "Backup" / kSampleProtocolFile);
  const std::string log = HotSync();
  EXPECT_EQ(log.find("Created DB: "), std::string::npos);
  const std::string path = (study_.folder().path() / "Backup" / kSampleProtocolFile).string();
  // The path reported is the plain file name, without the account prefix that the next case puts
  // in front of it.
  EXPECT_NE(Dialogs().find("\"Could not find the protocol at " + path + "\""), std::string::npos)
      << Dialogs();
  EXPECT_FALSE(OnHandheld("Protocol-Tqvs"));
}

TEST_P(ProtocolUpdateTest, TheAccountQualifiedDocumentComesFirst) {
  const fs::path backup = study_.folder().path() / "Backup";
  // After the rename only the name prefixed with "Sleep Lab-" exists, so a load can only come from
  // the account-qualified document.
  fs::rename(backup / kSampleProtocolFile,
             backup / (std::string("Sleep Lab-") + kSampleProtocolFile));
  const std::string log = HotSync();
  EXPECT_NE(log.find("Created DB: Protocol-Tqvs\n"), std::string::npos) << log;
}

TEST_P(ProtocolUpdateTest, DebugModeReloadsOnEveryHotSync) {
  // A program folder inside "Projects" takes the database and the protocol
  // documents from the debug folder: here, the study fixture's folder.
  const fs::path projects = study_.folder().root() / "Projects" / "ArdenoSync";
  fs::create_directories(projects);
  testing::CopyPrograms(projects);
  options_.environment["ARDENO_DEBUG_FOLDER"] = study_.folder().path().string() + "/";
  options_.environment["ARDENO_DATABASE_PASSWORD"] = testing::StudyFixture::kPassword;
  options_.environment["ARDENO_DIALOG_LOG"] = (handheld_.path() / "dialogs.jsonl").string();
  // The SQLCipher database is a file found through the debug folder, but a server's database has
  // to be given by its address.
  if (GetParam() == studydb::ServerKind::PostgreSql) {
    options_.environment["ARDENO_DATABASE_URL"] = study_.DatabaseAddress();
  }

  // Nothing changes between the two runs, so outside debug mode the second would create no table.
  // Here both must, and the two runs account for the two "Debug mode ON" messages counted at the
  // end.
  for (int run = 0; run < 2; ++run) {
    const auto result = RunProcess(
        {(projects / "ardeno").string(), "hotsync", handheld_.path().string()}, options_);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.out.find("Created DB: Protocol-Tqvs\n"), std::string::npos) << result.out;
  }
  EXPECT_EQ(testing::Count(Dialogs(), "\"Debug mode ON\""), 2);
}

TEST_P(ProtocolUpdateTest, ANameWithApostropheAmpersandAndAccentLoadsOnce) {
  // The name is needed in three forms: raw in the file name, bound to a ? in the SQL because its
  // apostrophe would end a quoted literal, and with entities in the XML. A hex escape takes in
  // every hex digit that follows, so a letter from a to f right after \xA9 would change the
  // character.
  const std::string name = "Children's Study & Caf\xC3\xA9";
  study_.connection().Execute("UPDATE tbl_Protocol SET Name = ? WHERE Name = 'Mood and Sleep'", {name});
  // In regex_replace's default format only $ is special, so the & of the entities is copied as it
  // stands. With format_sed it would insert the matched text instead.
  WriteProtocolDocument(study_.folder().path() / "Backup" / (name + ".tqv"),
                        std::regex_replace(ProtocolText(), std::regex("name=\"Mood and Sleep\""),
                                           "name=\"Children&apos;s Study &amp; Caf\xC3\xA9\""));
  EXPECT_NE(HotSync().find("Created DB: Protocol-Tqvs\n"), std::string::npos);
  const std::string second = HotSync();
  EXPECT_EQ(second.find("Created DB: "), std::string::npos) << second;
  EXPECT_EQ(Status(), "Uploaded Data");
}

TEST_P(ProtocolUpdateTest, ModificationDatesWithoutTheTAreReadAndTheirChangesLoaded) {
  SetModificationDate("2024-01-15 14:30:00");
  EXPECT_NE(HotSync().find("Created DB: Protocol-Tqvs\n"), std::string::npos);
  // The date without the T must also compare equal to what the first load stored; otherwise every
  // HotSync would load the protocol again.
  EXPECT_EQ(HotSync().find("Created DB: "), std::string::npos);
  // The second value differs from the first whether or not its offset is applied: 09:00:00.5 as
  // written or 08:00:00.5 in UTC, neither of which is midnight on the 16th.
  for (const char* changed : {"2024-01-16", "2024-01-16 09:00:00.5+01:00"}) {
    SetModificationDate(changed);
    EXPECT_NE(HotSync().find("Created DB: Protocol-Tqvs\n"), std::string::npos) << changed;
    EXPECT_EQ(Status(), "Downloaded New Protocol.") << changed;
  }
}

TEST_P(ProtocolUpdateTest, AModificationDateThatIsNoDateLoadsNothing) {
  HotSync();
  const std::string before = NineTables();
  SetModificationDate("15/01/2024");
  const std::string log = HotSync();
  EXPECT_EQ(log.find("Created DB: "), std::string::npos) << log;
  // The dialog log is JSON, so quotes inside a message are escaped there. The \\\" here stands for
  // a backslash and a quote in the log.
  EXPECT_NE(Dialogs().find("\"Could not read the datemodified \\\"15/01/2024\\\" of the "
                           "protocol at " + ProtocolPath().string() +
                           " - New Protocol not loaded\""),
            std::string::npos)
      << Dialogs();
  EXPECT_EQ(NineTables(), before);
}

TEST_P(ProtocolUpdateTest, DirtyAlarmAuditEntriesAloneAskBeforeTheyAreRemoved) {
  // A protocol the study database does not know stops the upload, so the
  // audit entries stay dirty; the user still lets the protocol be updated.
  testing::AddHandheldProtocol(handheld_.path(), "Other Study", "SYNC-ELSEWHERE");
  const auto audit = testing::AddDiaries(
      handheld_.path(), "Answer-Tqvs",
      {{0, testing::PalmTime(2026, 12, 1, 7, 30, 0), "Alarm", "Dismissed", ""}});

  // Two questions come up, so two answers are given in order: "yes" to updating the protocol at
  // all, then "no" to deleting the unprocessed data.
  const std::string declined = HotSync("yes,no");
  EXPECT_EQ(declined.find("Created DB: "), std::string::npos) << declined;
  EXPECT_NE(Dialogs().find("\" Delete Unprocessed Response Data to load new protocol? \", "
                           "\"buttons\": \"yesnocancel\", \"title\": \"\", \"answer\": \"no\""),
            std::string::npos)
      << Dialogs();
  // AddDiaries returned the ids of the added entries; finding the same ids still dirty shows that
  // the refusal neither removed them nor marked them as uploaded.
  EXPECT_EQ(testing::DirtyIds(handheld_.path(), "Answer-Tqvs"), audit);

  const std::string accepted = HotSync("yes,yes");
  EXPECT_NE(accepted.find("Created DB: Protocol-Tqvs\n"), std::string::npos) << accepted;
  EXPECT_FALSE(OnHandheld("Answer-Tqvs"));
  EXPECT_EQ(Status(), "Downloaded New Protocol");
}

TEST_P(ProtocolUpdateTest, AnUnreadableSessionDatabaseIsNotRemovedUnasked) {
  HotSync();
  testing::AddDiaries(handheld_.path(), "Session-Tqvs",
                      {{1, testing::PalmTime(2026, 12, 1, 7, 30, 0), "QM", "", "Q-M", false}});
  // The file has to be settled before it is cut, so that the truncation hits its current content.
  // At 60 bytes even the 78-byte header of a Palm database is incomplete, and nothing can tell
  // whether sessions in it still wait for upload.
  const fs::path sessions = SettledFile("Session-Tqvs");
  fs::resize_file(sessions, 60);
  const std::string damaged = ReadFileText(sessions);
  SetModificationDate("2026-12-01T08:00:00");

  // The upload cannot read the sessions either, so the first question is whether
  // to update at all; "no" keeps everything.
  const std::string log = HotSync("no");
  EXPECT_EQ(log.find("Created DB: "), std::string::npos) << log;
  EXPECT_NE(Dialogs().find("\"Update Protocol?  This may require deleting existing collected "
                           "data!\", \"buttons\": \"yesnocancel\", \"title\": \"\", "
                           "\"answer\": \"no\""),
            std::string::npos)
      << Dialogs();
  EXPECT_EQ(ReadFileText(sessions), damaged);
}

TEST_P(ProtocolUpdateTest, ATableThatCannotBeWrittenLeavesTheProtocolToLoadAgain) {
  // A folder where the table's file belongs: the table cannot be created.
  const fs::path obstacle = handheld_.path() / "Response-Tqvs.pdb";
  fs::create_directory(obstacle);
  const std::string failed = HotSync();
  EXPECT_NE(failed.find("Error Transferring records to DB: Cannot replace " +
                        obstacle.string() + ": it is not a plain file\n"),
            std::string::npos)
      << failed;
  // Only Response-Tqvs is blocked, yet none of the nine may appear: a load puts all the tables on
  // the handheld or none.
  for (const char* table : kNineTables) EXPECT_FALSE(OnHandheld(table)) << table;
  EXPECT_EQ(failed.find("Downloaded New Ardeno Protocol"), std::string::npos) << failed;
  EXPECT_NE(failed.find("New Ardeno Protocol not loaded\n"), std::string::npos) << failed;
  EXPECT_NE(Dialogs().find("\"Error writing Protocol to the handheld - New Protocol not loaded\""),
            std::string::npos)
      << Dialogs();
  EXPECT_EQ(Status(), "New Protocol not loaded");
  EXPECT_FALSE(OnHandheld("Protocol-Tqvs"));

  // fs::remove deletes a directory only when it is empty, so this also fails if the push left
  // something inside. The retry then needs no change to the document, as no protocol was loaded
  // that could match it.
  fs::remove(obstacle);
  const fs::path progress = handheld_.path() / "progress.txt";
  options_.environment["ARDENO_PROGRESS_FILE"] = progress.string();
  const std::string retried = HotSync();
  for (const char* table : kNineTables) {
    EXPECT_NE(retried.find(std::string("Created DB: ") + table + "\n"), std::string::npos) << table;
  }
  EXPECT_EQ(Status(), "Downloaded New Protocol.");
  EXPECT_NE(ReadFileText(progress).find("Loading protocol tables 9 9\n"), std::string::npos)
      << ReadFileText(progress);
}

// The sessions cannot be removed (their file is immutable, which stops root
// too). With unstored data among them the load stops, told, and nothing of
// theirs is lost; with nothing unstored the new protocol goes on the handheld.
TEST_P(ProtocolUpdateTest, SessionsThatCannotBeRemovedStopTheLoadOnlyWhenUnstored) {
  if (!testing::ImmutableFile::Possible(handheld_.path())) {
    GTEST_SKIP() << "files cannot be made immutable here (CAP_LINUX_IMMUTABLE)";
  }
  HotSync();
  AddUnprocessedSession();
  const std::vector<std::uint32_t> unstored = testing::DirtyIds(handheld_.path(), "Session-Tqvs");
  ASSERT_EQ(unstored.size(), 1u);
  const std::string protocolBefore = NineTables();
  SetModificationDate("2026-12-01T08:00:00");
  // Settled before the file is made immutable, since bringing it up to date may need to write to
  // it, and the bytes compared afterwards must be the final ones.
  const fs::path sessions = SettledFile("Session-Tqvs");
  const std::string sessionsBefore = ReadFileText(sessions);
  {
    // The inner block limits how long the file stays immutable; the sessions file is deleted right
    // after it, which would fail while the flag is set.
    const testing::ImmutableFile fixed(sessions);
    const std::string stopped = HotSync("yes");
    EXPECT_NE(Dialogs().find("\"Error clearing Session Or Result data - New Protocol not "
                             "loaded\""),
              std::string::npos)
        << Dialogs();
    EXPECT_EQ(stopped.find("Created DB: "), std::string::npos) << stopped;
    EXPECT_EQ(stopped.find("Downloaded New Ardeno Protocol"), std::string::npos) << stopped;
    EXPECT_EQ(NineTables(), protocolBefore);
    EXPECT_EQ(ReadFileText(sessions), sessionsBefore);
    EXPECT_EQ(testing::DirtyIds(handheld_.path(), "Session-Tqvs"), unstored);
  }

  // Stored already, the sessions may stay: the push goes on without them removed.
  fs::remove(sessions);
  testing::AddDiaries(handheld_.path(), "Session-Tqvs",
                      {{1, testing::PalmTime(2026, 12, 1, 7, 30, 0), "QM", "", "Q-M", false}});
  const fs::path stored = SettledFile("Session-Tqvs");
  const std::string storedBefore = ReadFileText(stored);
  SetModificationDate("2026-12-02T08:00:00");
  // Being a local of the test body, this is destroyed before the fixture and its handheld folder,
  // so the flag does not outlive the test and block the folder's cleanup.
  const testing::ImmutableFile fixed(stored);
  const std::string pushed = HotSync();
  EXPECT_NE(pushed.find("Downloaded New Ardeno Protocol"), std::string::npos) << pushed;
  EXPECT_EQ(testing::Count(Dialogs(), "Error clearing"), 1) << Dialogs();
  EXPECT_NE(NineTables(), protocolBefore);
  EXPECT_EQ(ReadFileText(stored), storedBefore);
  EXPECT_EQ(Status(), "Downloaded New Protocol.");
}

TEST_P(ProtocolUpdateTest, AProtocolNamedByANumberIsLookedForUnderItsText) {
  // The leading zeros are the point: a name read as a number would turn into 42, and the document
  // would be looked for as 42.tqv instead of 0042.tqv.
  study_.connection().Execute("UPDATE tbl_Protocol SET Name = '0042' WHERE Name = 'Mood and Sleep'");
  WriteProtocolDocument(study_.folder().path() / "Backup" / "0042.tqv",
                        std::regex_replace(ProtocolText(), std::regex("name=\"Mood and Sleep\""),
                                           "name=\"0042\""));
  const std::string log = HotSync();
  EXPECT_NE(log.find("Created DB: Protocol-Tqvs\n"), std::string::npos) << log << Dialogs();
  // The second HotSync must recognise the loaded protocol as the same one, which it could not if
  // the name had lost its zeros on the way.
  EXPECT_EQ(HotSync().find("Created DB: "), std::string::npos);
}

}  // namespace
}  // namespace ardeno
