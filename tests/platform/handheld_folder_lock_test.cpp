// The writer lock of a handheld folder: one holder at a time, the waiter told
// who holds it, the lock gone with its holder, and the temporary files of dead
// writers (reaped or not) cleared when the folder is taken.
#include "platform/handheld_folder_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/error.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/lock_waiters.h"

namespace ardeno::platform {
namespace {

namespace fs = std::filesystem;

struct Refused {
  std::string holder;
};

HandheldFolderLock::BusyHandler Refuse() {
  return [](const std::string& holder) { throw Refused{holder}; };
}

HandheldFolderLock::BusyHandler MustBeFree() {
  return [](const std::string& holder) { ADD_FAILURE() << "held by " << holder; };
}

// The holder's description another taker of the lock is told, or nothing when it is free.
std::optional<std::string> HolderSeenBy(const fs::path& folder) {
  try {
    HandheldFolderLock lock(folder, "the prober", Refuse());
    return std::nullopt;
  } catch (const Refused& refused) {
    return refused.holder;
  }
}

pid_t DeadProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(HandheldFolderLockTest, OneHolderAtATimeAndTheWaiterIsToldWho) {
  testing::TemporaryHandheld handheld;
  std::optional<HandheldFolderLock> first(std::in_place, handheld.path(), HotSyncHolder("P042"),
                                          MustBeFree());
  EXPECT_EQ(HolderSeenBy(handheld.path()), "the HotSync of P042");

  std::atomic<bool> told{false};
  std::atomic<bool> taken{false};
  std::thread waiter([&] {
    HandheldFolderLock second(handheld.path(), "ardeno handheld setting",
                              [&](const std::string& holder) {
                                EXPECT_EQ(holder, "the HotSync of P042");
                                told = true;
                              });
    taken = true;
  });
  while (!told) std::this_thread::yield();
  EXPECT_TRUE(testing::SomeoneWaitsForTheLock(handheld.path() / kWriterLockFileName,
                                              [&] { return taken.load(); }))
      << "the waiter does not wait for the lock";
  EXPECT_FALSE(taken) << "the waiter took the lock while it was held";
  first.reset();
  waiter.join();
  EXPECT_TRUE(taken);
  EXPECT_EQ(HolderSeenBy(handheld.path()), std::nullopt);
}

// A holder that wrote no name into the lock file (one killed before it could)
// is told as "another writer"; the taker waits for it and then holds the lock.
TEST(HandheldFolderLockTest, AHolderThatLeftNoNameIsToldAsAnotherWriter) {
  testing::TemporaryHandheld handheld;
  const fs::path file = handheld.path() / kWriterLockFileName;
  int nameless = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(nameless, 0);
  ASSERT_EQ(::flock(nameless, LOCK_EX | LOCK_NB), 0);
  std::optional<std::string> told;
  {
    HandheldFolderLock lock(handheld.path(), "the patient writer", [&](const std::string& holder) {
      told = holder;
      ::close(nameless);  // the nameless holder lets go only once the taker waits
      nameless = -1;
    });
    EXPECT_EQ(told, "another writer");
    EXPECT_EQ(HolderSeenBy(handheld.path()), "the patient writer");
  }
  EXPECT_EQ(HolderSeenBy(handheld.path()), std::nullopt);
  if (nameless >= 0) ::close(nameless);
}

// The hand-over to the programs a HotSync starts fails loudly, naming the
// lock file, when the lock is not this object's any more; the lock itself
// stays with the object it moved to, which hands it over.
TEST(HandheldFolderLockTest, AFailedHandOverIsReportedAndTheLockStaysHeld) {
  testing::TemporaryHandheld handheld;
  HandheldFolderLock moved(handheld.path(), HotSyncHolder("P042"), MustBeFree());
  HandheldFolderLock holder(std::move(moved));
  try {
    moved.ShareWithChildren();
    ADD_FAILURE() << "a lock that moved away was handed over";
  } catch (const Error& failure) {
    EXPECT_TRUE(failure.description().starts_with(std::string("Cannot share the lock of ") +
                                                  kWriterLockFileName + ": "))
        << failure.description();
  }
  EXPECT_NO_THROW(holder.ShareWithChildren());
  EXPECT_EQ(HolderSeenBy(handheld.path()), "the HotSync of P042");
}

TEST(HandheldFolderLockTest, TheLockDiesWithItsHolder) {
  testing::TemporaryHandheld handheld;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    HandheldFolderLock lock(handheld.path(), "the doomed holder", [](const std::string&) {});
    [[maybe_unused]] const ssize_t written = ::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_EQ(HolderSeenBy(handheld.path()), "the doomed holder");
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_EQ(HolderSeenBy(handheld.path()), std::nullopt);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(HandheldFolderLockTest, TakingTheFolderRemovesWhatDeadWritersLeft) {
  testing::TemporaryHandheld handheld;
  const std::string dead = std::to_string(DeadProcess());
  const std::string alive = std::to_string(::getppid());
  const struct {
    std::string name;
    bool kept;
  } files[] = {
      {".Session-Tqvs.pdb.tmp-" + dead, false},
      {".hotsync-session.new-" + dead, false},
      {"..hotsync-session.new-" + dead + ".tmp-" + dead, false},
      // Alive but holding no lock: not in the middle of writing it.
      {".Session-Tqvs.pdb.tmp-" + alive, false},
      {".Session-Tqvs.pdb.tmp-12ab", true},
      {"Session-Tqvs.pdb.tmp-" + dead, true},
      {".Session-Tqvs.pdb.journal", true},
  };
  for (const auto& file : files) std::ofstream(handheld.path() / file.name) << "x";
  { HandheldFolderLock lock(handheld.path(), "the cleaner", MustBeFree()); }
  for (const auto& file : files) {
    EXPECT_EQ(fs::exists(handheld.path() / file.name), file.kept) << file.name;
  }
}

// A writer killed in the middle of a change stays in the process table until
// its parent reaps it; its temporary file is gone with its locks all the same.
TEST(HandheldFolderLockTest, AKilledWriterNotYetReapedLeavesNothingBehind) {
  testing::TemporaryHandheld handheld;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t writer = ::fork();
  if (writer == 0) {
    HandheldFolderLock lock(handheld.path(), "the doomed writer", [](const std::string&) {});
    std::ofstream(handheld.path() /
                  (".Answer-Tqvs.pdb.journal.tmp-" + std::to_string(::getpid())))
        << "half";
    [[maybe_unused]] const ssize_t written = ::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  const fs::path left = handheld.path() / (".Answer-Tqvs.pdb.journal.tmp-" + std::to_string(writer));
  ASSERT_EQ(::kill(writer, SIGKILL), 0);
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(writer), &info, WEXITED | WNOWAIT), 0);
  ASSERT_EQ(::kill(writer, 0), 0) << "the writer is a zombie until it is reaped";

  { HandheldFolderLock lock(handheld.path(), "the next writer", MustBeFree()); }
  EXPECT_FALSE(fs::exists(left));
  ::waitpid(writer, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(HandheldFolderLockTest, AFolderWithoutRoomForTheLockFileIsReported) {
  const fs::path missing = fs::temp_directory_path() / "ardeno-no-such-handheld-folder";
  EXPECT_THROW(HandheldFolderLock(missing, "anyone", MustBeFree()), Error);
}

}  // namespace
}  // namespace ardeno::platform
