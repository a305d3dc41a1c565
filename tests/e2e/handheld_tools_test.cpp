// ardeno handheld init, ls, dump and setting, the writing commands' wait for
// the folder, and the toolbox's help and usage errors.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "handheld/solvane_util.h"
#include "platform/handheld_folder.h"
#include "platform/handheld_folder_lock.h"
#include "platform/palm_file_io.h"
#include "platform/palm_store.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/lock_waiters.h"
#include "tests/support/process_runner.h"

namespace ardeno {
namespace {

namespace fs = std::filesystem;
using testing::BuiltProgram;
using testing::ProcessResult;
using testing::RunProcess;

// Puts the path of the built program in front as argv[0] and runs it to its end. The vector comes
// by value so that the insert leaves the caller's list alone; the table-driven tests still print
// theirs after the run.
ProcessResult Ardeno(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), BuiltProgram("ardeno"));
  return RunProcess(arguments);
}

TEST(HandheldToolsTest, InitCreatesTheFolderWithItsUser) {
  testing::TemporaryHandheld parent;
  // The folder "a" does not exist yet, so init has to create the missing parent as well.
  const fs::path with_user = parent.path() / "a" / "handheld";
  const fs::path without_user = parent.path() / "b";
  EXPECT_EQ(Ardeno({"handheld", "init", with_user.string(), "--user", "Ann Lee"}).exitStatus, 0);
  EXPECT_EQ(Ardeno({"handheld", "init", without_user.string()}).exitStatus, 0);
  EXPECT_EQ(platform::ReadHandheldUser(with_user), "Ann Lee");
  EXPECT_TRUE(fs::is_directory(without_user));
  // Without --user there must be no .user file at all, not even an empty one.
  EXPECT_FALSE(fs::exists(without_user / ".user"));
}

TEST(HandheldToolsTest, SettingAddsOrReplacesAHandheldWrittenRecord) {
  testing::TemporaryHandheld handheld;
  const std::string dir = handheld.path().string();
  // The second USER must replace the first, and XUSER must be added although it ends in "USER". A
  // match on part of the name would overwrite the wrong record. Four commands thus leave three
  // records: USER, LANG and XUSER.
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"USER", "P041"}, {"LANG", "en"}, {"USER", "P042"}, {"XUSER", "other"}}) {
    const ProcessResult run =
        Ardeno({"handheld", "setting", dir, "Personalization-Tqvs", name, value});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
  }
  platform::PalmStore store(handheld.path());
  const platform::DatabaseInfo info = store.Information("Personalization-Tqvs");
  EXPECT_EQ(info.creator, "Tqvs");
  EXPECT_EQ(info.type, "DATA");
  const auto database = store.Load("Personalization-Tqvs");
  // A reference into the loaded database, so the object that database holds must outlive each use
  // of records below.
  const std::vector<platform::PalmRecord>& records = database->database().records;
  ASSERT_EQ(records.size(), 3u);
  // The length is given because the literal holds zero bytes; without it the string would end
  // after "USER". Four letters, a zero, four characters and a zero make 10.
  const std::string user("USER\0P042\0", 10);
  EXPECT_EQ(records[0].data, platform::Bytes(user.begin(), user.end()));
  for (const platform::PalmRecord& record : records) {
    // Compared as a whole, not masked: a record that is dirty but also marked deleted or secret
    // would fail here. The replaced USER record must be dirty just like the added ones.
    EXPECT_EQ(record.storedAttributes, platform::kRecordDirty);
  }
  // By now the settings must be in the database file itself, with no journal left beside it.
  EXPECT_FALSE(fs::exists(handheld.path() / ".Personalization-Tqvs.pdb.journal"));

  const ProcessResult dump = Ardeno({"handheld", "dump", dir, "Personalization-Tqvs"});
  EXPECT_EQ(dump.exitStatus, 0);
  // The line gives the unique id, the attributes (0x40 is dirty), the category and the data. Each
  // zero byte is shown as a bar, so "USER\0P042\0" reads USER|P042|. The id is taken from the
  // record, since the test does not choose it.
  EXPECT_NE(dump.out.find(std::to_string(records[0].uniqueId) + "        0x40 0   USER|P042|\n"),
            std::string::npos)
      << dump.out;
  EXPECT_NE(dump.out.find("LANG|en|\n"), std::string::npos);
  EXPECT_NE(dump.out.find("type DATA, creator Tqvs, 3 records"), std::string::npos);

  const ProcessResult list = Ardeno({"handheld", "ls", dir});
  EXPECT_EQ(list.exitStatus, 0);
  // The output is compared whole, so a change to the heading or to a column width fails here. The
  // second 3 counts the dirty records, here all of them.
  EXPECT_EQ(list.out,
            "NAME                             TYPE CRTR RECORDS   DIRTY\n"
            "Personalization-Tqvs             DATA Tqvs       3       3\n");
}

TEST(HandheldToolsTest, ListCountsDirtyRecordsOfEachDatabase) {
  testing::TemporaryHandheld handheld;
  platform::PalmStore store(handheld.path());
  store.Create({"Answer-Tqvs", "Tqvs", "DATA", 0, 1, false});
  // A resource database without records must still get its line, with 0 in both columns.
  store.Create({"Res", "Tqvs", "rsrc", 8, 1, true});
  // Each write passes 0 as the record's id and adds a new record, so the three calls leave three
  // records and none replaces another.
  store.WriteRecord("Answer-Tqvs", 0, 0, platform::kRecordDirty, {1});
  store.WriteRecord("Answer-Tqvs", 0, 0, 0, {2});
  // A record marked deleted still counts in both columns while it is in the file: RECORDS is 3,
  // and DIRTY is 2, for the first and the third.
  store.WriteRecord("Answer-Tqvs", 0, 0, platform::kRecordDirty | platform::kRecordDeleted, {3});
  const ProcessResult list = Ardeno({"handheld", "ls", handheld.path().string()});
  EXPECT_EQ(list.exitStatus, 0) << list.err;
  EXPECT_NE(list.out.find("Answer-Tqvs                      DATA Tqvs       3       2\n"),
            std::string::npos)
      << list.out;
  EXPECT_NE(list.out.find("Res                              rsrc Tqvs       0       0\n"),
            std::string::npos)
      << list.out;
}

TEST(HandheldToolsTest, DumpEscapesControlBytesAndKeepsOneRecordPerLine) {
  testing::TemporaryHandheld handheld;
  platform::PalmStore store(handheld.path());
  store.Create({"Answer-Tqvs", "Tqvs", "DATA", 0, 1, false});
  // One byte for each rule of the dump. The newline becomes \x0A, which keeps the record on one
  // line; the zero becomes a bar; 0xE9 is read as a one-byte character and comes out as the UTF-8
  // pair C3 A9; 0x01 becomes \x01.
  store.WriteRecord("Answer-Tqvs", 0, 4, platform::kRecordSecret, {'a', '\n', 0, 0xE9, 0x01});
  const ProcessResult dump = Ardeno({"handheld", "dump", handheld.path().string(), "Answer-Tqvs"});
  EXPECT_NE(dump.out.find(" 0x10 4   a\\x0A|\xC3\xA9\\x01\n"), std::string::npos) << dump.out;
}

TEST(HandheldToolsTest, FailuresAndUsageErrorsHaveTheirStatus) {
  testing::TemporaryHandheld handheld;
  const std::string dir = handheld.path().string();
  // Status 1 is for a well-formed command that fails at its work, such as a missing folder or
  // database. Status 2 is for a command line that is itself wrong: a missing argument, an unknown
  // option or an unknown command.
  const struct {
    std::vector<std::string> arguments;
    int exitStatus;
    const char* message;
  } cases[] = {
      {{"handheld", "dump", dir, "Nothing"}, 1, "Database Nothing not found"},
      {{"handheld", "ls", dir + "/none"}, 1, "Handheld folder not found"},
      {{"handheld", "setting", dir + "/none", "Db", "A", "B"}, 1, "Handheld folder not found"},
      {{"handheld", "dump", dir}, 2, "usage: ardeno handheld dump DIR DBNAME"},
      {{"handheld", "setting", dir, "Db", "A"}, 2, "usage: ardeno handheld setting"},
      {{"handheld", "ls", dir, "--bogus"}, 2, "unknown option --bogus"},
      {{"handheld", "nothing"}, 2, "unknown command \"nothing\""},
      {{"nothing"}, 2, "unknown command \"nothing\""},
      {{}, 2, "usage: ardeno COMMAND"},
  };
  for (const auto& c : cases) {
    const ProcessResult run = Ardeno(c.arguments);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
    // The text must be on the error stream; the same words on standard output would not pass.
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST(HandheldToolsTest, ListNamesEachDatabaseByItsHeaderAndMarksTheDamagedOnes) {
  testing::TemporaryHandheld handheld;
  platform::PalmStore store(handheld.path());
  store.Create({"Answer-Tqvs", "Tqvs", "DATA", 0, 1, false});
  store.Create({"My Notes", "Tqvs", "DATA", 0, 1, false});
  store.WriteRecord("My Notes", 0, 0, platform::kRecordDirty, {1});
  // A protocol table cut inside its one record still parses; its layout tells.
  store.Create({"Protocol-Tqvs", "Tqvs", "DATA", 0, 1, false});
  store.WriteRecord("Protocol-Tqvs", 0, 0, 0,
                    CSolvaneUtil::EncodeRecordImage({"Mood", "2.0", "2024-01-08", "x", "", "S"},
                                                    false));
  // The steps below change and copy the .pdb files directly, so the records written through the
  // store must be in those files first.
  store.Settle();
  // The header takes 78 bytes and the one record entry 8, so at most 14 bytes of the record
  // remain. "Mood" and "2.0" with their zero bytes and any padding use 9 or 10 of them, so the cut
  // falls inside the date, field 3 of 6.
  fs::resize_file(handheld.path() / "Protocol-Tqvs.pdb", 100);
  // A copy under a name that is not the escaped form of its header's name.
  fs::copy_file(handheld.path() / "My%20Notes.pdb", handheld.path() / "notes-copy.pdb");
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the command runs.
  std::ofstream(handheld.path() / "Broken.pdb") << "not a database";

  const ProcessResult list = Ardeno({"handheld", "ls", handheld.path().string()});
  EXPECT_EQ(list.exitStatus, 1) << "a damaged database makes the listing fail";
  // The lines follow the file names in byte order, which puts notes-copy.pdb after the capitals
  // and gives "My Notes" twice. A damaged file is listed under its file name, a readable one under
  // the name in its header.
  EXPECT_EQ(list.out,
            "NAME                             TYPE CRTR RECORDS   DIRTY\n"
            "Answer-Tqvs                      DATA Tqvs       0       0\n"
            "Broken.pdb                       DAMAGED\n"
            "My Notes                         DATA Tqvs       1       1\n"
            "Protocol-Tqvs.pdb                DAMAGED\n"
            "My Notes                         DATA Tqvs       1       1\n");
  EXPECT_NE(list.err.find("Database Protocol-Tqvs is damaged: its last record stops inside field "
                          "3 of 6 (the file was cut short)"),
            std::string::npos)
      << list.err;
  EXPECT_NE(list.err.find((handheld.path() / "Broken.pdb").string() +
                          " is not a valid Palm database file"),
            std::string::npos)
      << list.err;
  EXPECT_NE(list.err.find("notes-copy.pdb holds the database \"My Notes\", whose file name is "
                          "My%20Notes.pdb"),
            std::string::npos)
      << list.err;
  // The file whose name does match its header must not get the warning that the copy gets.
  EXPECT_EQ(list.err.find("My%20Notes.pdb holds"), std::string::npos) << list.err;
}

TEST(HandheldToolsTest, WritingCommandsWaitForTheHotSyncOrRefuseWithNoWait) {
  testing::TemporaryHandheld handheld;
  const std::string dir = handheld.path().string();
  // The test plays the HotSync by holding the lock itself. It sits in an optional so that reset()
  // can release it at a chosen moment further down. The callback reports a holder that was there
  // before, which in a new folder would be an error.
  std::optional<platform::HandheldFolderLock> session(
      std::in_place, handheld.path(), platform::HotSyncHolder("P042"),
      [](const std::string& holder) { FAIL() << "held by " << holder; });
  testing::TemporaryHandheld outside;
  const fs::path empty = outside.path() / "empty.xml";
  // The braces matter: with parentheses this would be read as declaring a variable called empty,
  // not as creating a file.
  std::ofstream{empty};

  // Export is in the list too: it has to take the folder's lock just like the commands that change
  // a database.
  const std::vector<std::vector<std::string>> refused = {
      {"handheld", "setting", dir, "Personalization-Tqvs", "USER", "P042", "--no-wait"},
      {"handheld", "diary", dir, "--no-wait"},
      {"handheld", "export", dir, "Personalization-Tqvs", "--no-wait"},
      {"handheld", "apply", dir, empty.string(), "--no-wait"},
  };
  for (const auto& arguments : refused) {
    const ProcessResult run = Ardeno(arguments);
    EXPECT_EQ(run.exitStatus, 1) << arguments[1];
    EXPECT_NE(run.err.find("is in use by the HotSync of P042"), std::string::npos) << run.err;
  }
  // A refused setting must not leave even an empty database behind.
  EXPECT_FALSE(fs::exists(handheld.path() / "Personalization-Tqvs.pdb"));

  // The lock is let go only once the command has said it waits and the kernel
  // has it waiting for the lock.
  constexpr const char* kWaiting = "waiting for the HotSync of P042 to end\u2026";
  // The mutex guards told. done is atomic because it is also read without the mutex below, and
  // waited is read only after the join.
  std::mutex mutex;
  std::condition_variable changed;
  bool told = false;
  std::atomic<bool> done{false};
  ProcessResult waited;
  std::thread waiter([&] {
    testing::ProcessOptions options;
    // RunProcess returns only when the command has ended, so the waiting message has to be caught
    // here, while the command is still blocked.
    options.onError = [&](const std::string& err) {
      if (err.find(kWaiting) == std::string::npos) return;
      const std::lock_guard<std::mutex> lock(mutex);
      told = true;
      changed.notify_all();
    };
    waited = RunProcess({BuiltProgram("ardeno"), "handheld", "setting", dir,
                         "Personalization-Tqvs", "USER", "P042"},
                        options);
    // Set under the mutex although it is atomic: otherwise the change and its notification could
    // fall between the predicate's check and the sleep, and the main thread would wait out its 30
    // seconds.
    const std::lock_guard<std::mutex> lock(mutex);
    done = true;
    changed.notify_all();
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    // Waking on done as well ends the wait early when the command exits without saying that it
    // waits; told then stays false and the next check fails.
    changed.wait_for(lock, std::chrono::seconds(30), [&] { return told || done; });
    EXPECT_TRUE(told) << "the command did not say it waits";
  }
  EXPECT_TRUE(testing::SomeoneWaitsForTheLock(handheld.path() / platform::kWriterLockFileName,
                                              [&] { return done.load(); }))
      << "the command did not wait for the lock";
  EXPECT_FALSE(done) << "the command did not wait for the HotSync";
  EXPECT_FALSE(fs::exists(handheld.path() / "Personalization-Tqvs.pdb"));
  // The release must come before the join, because the command cannot finish while the lock is
  // held. The checks above are EXPECT, not ASSERT, so a failure still reaches the join; destroying
  // a thread that was not joined would end the whole test program.
  session.reset();
  waiter.join();
  EXPECT_EQ(waited.exitStatus, 0) << waited.err;
  EXPECT_NE(waited.err.find(kWaiting), std::string::npos) << waited.err;
  EXPECT_TRUE(fs::exists(handheld.path() / "Personalization-Tqvs.pdb"));
}

TEST(HandheldToolsTest, AWritingCommandInsideTheHotSyncOfItsFolderRefusesToWaitForItself) {
  testing::TemporaryHandheld handheld;
  const std::string dir = handheld.path().string();
  // The HotSync runs the command after "--" while it holds the folder. If that command waited,
  // each would wait for the other without end, so it must refuse even though --no-wait is not
  // given.
  const ProcessResult run =
      Ardeno({"hotsync", "--user", "P042", dir, "--", BuiltProgram("ardeno"), "handheld",
              "setting", dir, "Personalization-Tqvs", "USER", "P042"});
  EXPECT_EQ(run.exitStatus, 1) << run.err;
  EXPECT_NE(run.err.find("in use by the HotSync of P042, which this command runs inside"),
            std::string::npos)
      << run.err;
}

TEST(HandheldToolsTest, SettingWritesTheLayoutItsDatabaseIsReadBackWith) {
  // In the padded layout the value starts at an even offset. "USER" and its zero take 5 bytes, so
  // one more zero follows and the record has 11; "LANG5" and its zero take 6, so none is added and
  // the record has 9.
  const struct {
    const char* database;
    const char* name;
    const char* value;
    std::string record;
  } cases[] = {
      // The conduit's settings: name, one zero byte, value.
      {"Personalization-Tqvs", "USER", "P042", std::string("USER\0P042\0", 10)},
      // The library's: the even-padded text layout.
      {"SystemDB", "USER", "P042", std::string("USER\0\0P042\0", 11)},
      {"SystemDB", "LANG5", "en", std::string("LANG5\0en\0", 9)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.database) + " " + c.name);
    // A new folder for each case keeps the count at one record, although two cases write to
    // SystemDB.
    testing::TemporaryHandheld handheld;
    const ProcessResult run =
        Ardeno({"handheld", "setting", handheld.path().string(), c.database, c.name, c.value});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // This is a copy of the records, so it may outlive the temporary store it was loaded from.
    const auto records = platform::PalmStore(handheld.path()).Load(c.database)->database().records;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].data, platform::Bytes(c.record.begin(), c.record.end()));
    // Only the conduit's layout is read back through getsettings. It is given no folder, so the
    // session for this one has to be open first.
    if (std::string(c.database) != "SystemDB") {
      testing::ScopedHandheldSession session(handheld.path());
      EXPECT_EQ(CSolvaneUtil().getsettings(c.name, c.database), c.value);
    }
  }
}

TEST(HandheldToolsTest, ExportOfADamagedDatabaseAndApplyOfABadDocumentFail) {
  testing::TemporaryHandheld handheld;
  const std::string dir = handheld.path().string();
  std::ofstream(handheld.path() / "Session-Tqvs.pdb") << "not a database";
  const fs::path document = handheld.path() / "document.xml";
  std::ofstream(document) << "<database><table name=";

  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"handheld", "export", dir, "Session-Tqvs"}, "is not a valid Palm database file"},
      {{"handheld", "export", dir, "Nothing"}, "Database Nothing not found"},
      {{"handheld", "apply", dir, document.string()}, "There was an error parsing incoming XML"},
  };
  for (const auto& c : cases) {
    const ProcessResult run = Ardeno(c.arguments);
    EXPECT_EQ(run.exitStatus, 1) << c.arguments[1] << ": " << run.err;
    // Both streams are searched together, so the test does not fix which of them carries the
    // message.
    EXPECT_NE((run.out + run.err).find(c.message), std::string::npos) << run.out << run.err;
  }
  // Neither the failed export nor the failed apply may repair, replace or empty the damaged file.
  EXPECT_EQ(testing::ReadFileText(handheld.path() / "Session-Tqvs.pdb"), "not a database");
}

TEST(HandheldToolsTest, HelpIsEverywhere) {
  // Help wins over the rest of the line: "handheld ls x --help" prints the usage and does not look
  // for a folder x, and dump gives its help although its arguments are missing.
  const struct {
    std::vector<std::string> arguments;
    const char* usage;
  } cases[] = {
      {{"--help"}, "usage: ardeno COMMAND"},
      {{"hotsync", "--help"}, "usage: ardeno hotsync [--study DIR] [--user NAME] HANDHELD"},
      {{"help"}, "usage: ardeno COMMAND"},
      {{"help", "hotsync"}, "usage: ardeno hotsync [--study DIR] [--user NAME] HANDHELD"},
      {{"help", "handheld", "init"}, "usage: ardeno handheld init DIR [--user NAME]"},
      {{"help", "init"}, "usage: ardeno init DIR"},
      {{"handheld", "--help"}, "usage: ardeno handheld COMMAND"},
      {{"handheld", "init", "--help"}, "usage: ardeno handheld init DIR [--user NAME]"},
      {{"handheld", "ls", "x", "--help"}, "usage: ardeno handheld ls DIR"},
      {{"handheld", "dump", "--help"}, "usage: ardeno handheld dump DIR DBNAME"},
      {{"handheld", "setting", "--help"},
       "usage: ardeno handheld setting DIR DBNAME NAME VALUE [--no-wait]"},
  };
  for (const auto& c : cases) {
    const ProcessResult run = Ardeno(c.arguments);
    EXPECT_EQ(run.exitStatus, 0);
    // rfind from position 0 can match only at the start, so the usage line must come first, and on
    // standard output, unlike the usage errors.
    EXPECT_EQ(run.out.rfind(c.usage, 0), 0u) << run.out;
  }
  // "help COMMAND" is "COMMAND --help", word for word; an unknown one is a usage error.
  EXPECT_EQ(Ardeno({"help", "results"}).out, Ardeno({"results", "--help"}).out);
  // An unknown name after help is treated like an unknown command: status 2 and a message on the
  // error stream.
  const ProcessResult unknown = Ardeno({"help", "no-such-command"});
  EXPECT_EQ(unknown.exitStatus, 2);
  EXPECT_NE(unknown.err.find("unknown command \"no-such-command\""), std::string::npos);
}

}  // namespace
}  // namespace ardeno
