// ardeno hotsync: the session file and variable the conduit sees, the sync
// log, the exit status, the user name and the refusal of a second session,
// also while the conduit of a manager that died still runs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <thread>

#include "platform/handheld_folder.h"
#include "platform/palm_database_file.h"
#include "platform/palm_file_io.h"
#include "platform/palm_store.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/process_runner.h"

namespace ardeno {
namespace {

namespace fs = std::filesystem;
using testing::BuiltProgram;
using testing::ProcessResult;
using testing::ReadFileText;
using testing::RunProcess;

// Runs "ardeno hotsync" with the shell command as its conduit. The options must come before the
// folder, and everything after "--" belongs to the conduit. The call returns only when the run is
// over, so a test that has to act during a session needs a thread.
ProcessResult HotSync(std::vector<std::string> options, const fs::path& handheld,
                      const std::string& shell_command) {
  std::vector<std::string> argv = {BuiltProgram("ardeno"), "hotsync"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.insert(argv.end(), {handheld.string(), "--", "/bin/sh", "-c", shell_command});
  return RunProcess(argv);
}

// The line logged beforehand tells two things apart: sync.log must keep it, while stdout must show
// this session's lines alone.
TEST(HotSyncSessionTest, ConduitRunsInsideTheSessionAndTheLogShowsItsBounds) {
  testing::TemporaryHandheld handheld;
  platform::AppendSyncLog(handheld.path(), "from an earlier session");
  // The steps are chained with &&, so if the session file were absent the conduit would fail and
  // write neither "seen" nor its log line.
  const ProcessResult run = HotSync({"--user", "Ann"}, handheld.path(),
                                    "test -f \"$ARDENO_HANDHELD/.hotsync-session\" && "
                                    "printf %s \"$ARDENO_HANDHELD\" > \"$ARDENO_HANDHELD/seen\" && "
                                    "echo 'conduit line' >> \"$ARDENO_HANDHELD/sync.log\"");
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_FALSE(fs::exists(handheld.path() / ".hotsync-session"));
  // The conduit is given the resolved path, which differs from handheld.path() when the temporary
  // folder is reached through a symbolic link.
  EXPECT_EQ(ReadFileText(handheld.path() / "seen"), fs::canonical(handheld.path()).string());
  const std::string session_log =
      "HotSync started for Ann\nconduit line\nHotSync ended (exit status 0)\n";
  EXPECT_EQ(ReadFileText(handheld.path() / "sync.log"), "from an earlier session\n" + session_log);
  EXPECT_EQ(run.out, session_log);
}

// A conduit killed by a signal counts as 128 plus the signal's number, here 128 + 9 = 137. "$$" is
// the conduit's own shell, so the manager survives to log the end and remove the session file.
TEST(HotSyncSessionTest, ExitStatusIsTheConduits) {
  const struct {
    const char* command;
    int exitStatus;
  } cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"exit 42", 42}, {"kill -9 $$", 128 + 9}};
  for (const auto& c : cases) {
    testing::TemporaryHandheld handheld;
    const ProcessResult run = HotSync({}, handheld.path(), c.command);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << c.command;
    EXPECT_NE(run.out.find("HotSync ended (exit status " + std::to_string(c.exitStatus) + ")\n"),
              std::string::npos)
        << run.out;
    EXPECT_FALSE(fs::exists(handheld.path() / ".hotsync-session"));
  }
}

// The option wins over the handheld's stored user, and with neither the name is empty. The third
// row also covers the "--user=" form and a name with a space.
TEST(HotSyncSessionTest, UserComesFromTheOptionThenTheHandheldThenNothing) {
  const struct {
    const char* handheld_user;  // nullptr: no .user file
    std::vector<std::string> options;
    const char* session_user;
  } cases[] = {
      {"Ann", {"--user", "Bob"}, "Bob"},
      {"Ann", {}, "Ann"},
      {nullptr, {"--user=Cy D"}, "Cy D"},
      {nullptr, {}, ""},
  };
  for (const auto& c : cases) {
    testing::TemporaryHandheld handheld;
    if (c.handheld_user) platform::WriteHandheldUser(handheld.path(), c.handheld_user);
    // The session file is gone once the run ends, so the conduit copies it while the session is
    // open.
    const ProcessResult run =
        HotSync(c.options, handheld.path(),
                "cp \"$ARDENO_HANDHELD/.hotsync-session\" \"$ARDENO_HANDHELD/copy\"");
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::string session = ReadFileText(handheld.path() / "copy");
    // The newline belongs to the search: without it "user=" would match whatever name followed,
    // and the empty case would prove nothing.
    EXPECT_NE(session.find("user=" + std::string(c.session_user) + "\n"), std::string::npos)
        << session;
    EXPECT_NE(session.find("pid="), std::string::npos);
    EXPECT_NE(session.find("started="), std::string::npos);
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "HotSync started for " + std::string(c.session_user));
  }
}

TEST(HotSyncSessionTest, SecondSessionOnTheSameHandheldIsRefused) {
  testing::TemporaryHandheld handheld;
  // This test process stands for the manager that holds the session.
  ASSERT_TRUE(platform::CreateSessionFile(handheld.path(), {"Ann", ::getpid(), "earlier"}));
  // Kept to show that a refused run leaves the holder's session file exactly as it was.
  const std::string before = ReadFileText(handheld.path() / ".hotsync-session");
  const ProcessResult run = HotSync({}, handheld.path(), "touch \"$ARDENO_HANDHELD/ran\"");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find("already in progress"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(handheld.path() / "ran"));
  EXPECT_EQ(ReadFileText(handheld.path() / ".hotsync-session"), before);
  // The refusal comes before anything is logged, so not even a start line appears.
  EXPECT_FALSE(fs::exists(handheld.path() / "sync.log"));
}

TEST(HotSyncSessionTest, SessionFileOfAManagerThatIsGoneIsTakenOver) {
  testing::TemporaryHandheld handheld;
  // This yields a process id that no longer runs. The child leaves with _exit, which skips the
  // test program's own exit handlers, and the parent has to wait for it, since an unreaped child
  // still occupies its id.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  ASSERT_TRUE(platform::CreateSessionFile(handheld.path(), {"Ann", gone, "earlier"}));
  const ProcessResult run = HotSync({}, handheld.path(), "touch \"$ARDENO_HANDHELD/ran\"");
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(fs::exists(handheld.path() / "ran"));
  EXPECT_FALSE(fs::exists(handheld.path() / ".hotsync-session"));
}

TEST(HotSyncSessionTest, AConduitWhoseManagerDiedKeepsTheFolderUntilItEnds) {
  // Three sessions meet here: the first loses its manager but not its conduit, the second must be
  // refused while that conduit works, and the third may take over once it has ended.
  testing::TemporaryHandheld handheld;
  const fs::path folder = handheld.path();
  // The first conduit says who its manager is, then works until it is let go.
  ProcessResult first;
  // HotSync blocks until the conduit is done, hence the thread. It writes to first, which may be
  // read only after the join.
  std::thread firstSession([&] {
    // $PPID is the manager, as ardeno starts this shell. The loop waits for the file "go" but
    // gives up after 600 rounds of 0.05 seconds, about 30 seconds, so a failed test leaves no
    // conduit behind for good.
    first = HotSync({}, folder,
                    "echo $PPID > \"$ARDENO_HANDHELD/manager\"; n=0; "
                    "while [ ! -e \"$ARDENO_HANDHELD/go\" ] && [ $n -lt 600 ]; "
                    "do sleep 0.05; n=$((n+1)); done; "
                    "echo 'first conduit line' >> \"$ARDENO_HANDHELD/sync.log\"");
  });
  // Declared after the thread and so destroyed before it. A failed ASSERT returns from here, and
  // destroying a thread that is still joinable would end the whole test program.
  const testing::LetGoAtScopeEnd letGo(folder, firstSession);
  ASSERT_TRUE(testing::AppearsInTime((folder / "manager").string()));
  const pid_t manager = std::stoi(ReadFileText(folder / "manager"));
  // SIGKILL cannot be caught, so the manager has no chance to remove its session file or stop its
  // conduit.
  ASSERT_EQ(::kill(manager, SIGKILL), 0);

  // The manager named in the session file is dead by now; the conduit that still runs is what
  // keeps the folder taken.
  const ProcessResult refused = HotSync({}, folder, "touch \"$ARDENO_HANDHELD/second ran\"");
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_NE(refused.err.find("already in progress"), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(folder / "second ran"));

  std::ofstream(folder / "go") << "go";
  firstSession.join();  // its output ends with the orphaned conduit
  EXPECT_EQ(first.exitStatus, 128 + SIGKILL);

  const ProcessResult third =
      HotSync({}, folder, "echo 'third conduit line' >> \"$ARDENO_HANDHELD/sync.log\"");
  EXPECT_EQ(third.exitStatus, 0) << third.err;
  EXPECT_NE(third.err.find("the session file of a manager that is gone"), std::string::npos)
      << third.err;
  // The first conduit's line was written after its manager died. It stays in sync.log, as checked
  // next, but is not shown as part of this session. The name after "for " is empty because no user
  // is set.
  EXPECT_EQ(third.out, "HotSync started for \nthird conduit line\nHotSync ended (exit status 0)\n");
  EXPECT_NE(ReadFileText(folder / "sync.log").find("first conduit line\n"), std::string::npos);
}

TEST(HotSyncSessionTest, DatabaseFilesAreWholeWhenTheSessionEnds) {
  testing::TemporaryHandheld handheld;
  {
    // The inner block closes the store before the HotSync opens the same folder.
    platform::PalmStore store(handheld.path());
    store.Create({"Answer-Tqvs", "Tqvs", "DATA", 0, 1, false});
    // Each call adds a record, although the arguments are the same three times.
    for (int i = 0; i < 3; ++i) store.WriteRecord("Answer-Tqvs", 0, 0, platform::kRecordDirty, {1});
  }
  // Closing the store leaves the journal in place. Without this check the test could pass with
  // nothing to fold in.
  ASSERT_TRUE(fs::exists(handheld.path() / ".Answer-Tqvs.pdb.journal"));
  // The conduit "true" touches nothing, so it is ardeno hotsync that brings the database file up
  // to date.
  EXPECT_EQ(HotSync({}, handheld.path(), "true").exitStatus, 0);
  EXPECT_FALSE(fs::exists(handheld.path() / ".Answer-Tqvs.pdb.journal"));
  const fs::path file = handheld.path() / "Answer-Tqvs.pdb";
  // Parses the .pdb alone: with the journal gone, all three records must be in it.
  EXPECT_EQ(
      platform::ParsePalmDatabase(platform::ReadFileBytes(file), file.string()).records.size(), 3u);
}

// Three kinds of failure have their own status: 1 for a folder that does not exist, 127 for a
// conduit that cannot be run, as shells report it, and 2 for a wrong command line.
TEST(HotSyncSessionTest, FailuresToStartAreReported) {
  testing::TemporaryHandheld handheld;
  const ProcessResult missing_folder = RunProcess(
      {BuiltProgram("ardeno"), "hotsync", (handheld.path() / "none").string(), "--", "true"});
  EXPECT_EQ(missing_folder.exitStatus, 1);
  EXPECT_NE(missing_folder.err.find("Handheld folder not found"), std::string::npos);

  const ProcessResult missing_program = RunProcess(
      {BuiltProgram("ardeno"), "hotsync", handheld.path().string(), "--", "/nonexistent/conduit"});
  EXPECT_EQ(missing_program.exitStatus, 127);
  EXPECT_NE(missing_program.err.find("cannot run /nonexistent/conduit"), std::string::npos);
  // Here the folder was fine and only the conduit could not start; no session file may stay behind
  // to block the next HotSync.
  EXPECT_FALSE(fs::exists(handheld.path() / ".hotsync-session"));

  // The wrong command lines are no folder at all, two folders, "--" with no conduit after it, and
  // an unknown option. The first element spells out its type so that the loop can deduce the type
  // of the braced ones.
  for (const std::vector<std::string>& wrong : {std::vector<std::string>{},
                                                {"a", "b"},
                                                {handheld.path().string(), "--"},
                                                {"--nope", "a"}}) {
    std::vector<std::string> argv = {BuiltProgram("ardeno"), "hotsync"};
    argv.insert(argv.end(), wrong.begin(), wrong.end());
    const ProcessResult run = RunProcess(argv);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.err.find("usage: ardeno hotsync"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace ardeno
