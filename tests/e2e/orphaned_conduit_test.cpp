// A HotSync manager killed while its conduit uploads: the conduit keeps the
// handheld folder to itself until it ends, a second HotSync meanwhile is
// refused and changes nothing, and the HotSync after it reports only its own
// work while every record is stored once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include "tests/e2e/hotsync_fixture.h"

namespace ardeno::testing {
namespace {

constexpr int kSessions = 30;
constexpr int kAnswers = 4;

using OrphanedConduitTest = EitherHotSyncTest;
ARDENO_ON_BOTH_SERVER_KINDS(OrphanedConduitTest);

TEST_P(OrphanedConduitTest, ASecondHotSyncWaitsForTheConduitOfAManagerThatDied) {
  SetUser(kCode);
  AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1");
  AddDiary(handheld(), kSessions, kAnswers);

  // The first conduit names its manager and waits to be let go before it
  // becomes ardenosync.
  const fs::path folder = handheld();
  ProcessResult first;
  std::thread firstSession([&] {
    first = Ardeno({"hotsync", folder.string(), "--", "/bin/sh", "-c",
                    "echo $PPID > \"$ARDENO_HANDHELD/manager\"; n=0; "
                    "while [ ! -e \"$ARDENO_HANDHELD/go\" ] && [ $n -lt 600 ]; "
                    "do sleep 0.05; n=$((n+1)); done; exec \"$1\"",
                    "conduit", (ProgramFolder() / "ardenosync").string()});
  });
  const LetGoAtScopeEnd letGo(folder, firstSession);
  ASSERT_TRUE(AppearsInTime((folder / "manager").string()));
  ASSERT_EQ(::kill(std::stoi(ReadFileText(folder / "manager")), SIGKILL), 0);

  const ProcessResult refused = HotSync();
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_NE(refused.err.find("already in progress"), std::string::npos) << refused.err;
  EXPECT_EQ(Sessions().size(), 0u);
  EXPECT_EQ(DirtyIds(folder, "Session-Tqvs").size(), static_cast<std::size_t>(kSessions));

  std::ofstream(folder / "go") << "go";
  firstSession.join();
  EXPECT_EQ(first.exitStatus, 128 + SIGKILL);
  EXPECT_EQ(Sessions().size(), static_cast<std::size_t>(kSessions));

  const ProcessResult next = HotSync();
  EXPECT_EQ(next.exitStatus, kHotSyncNotDone) << next.err;
  EXPECT_NE(next.err.find("stored 0 sessions, 0 answers, 0 audit entries"), std::string::npos)
      << next.err;
  EXPECT_EQ(Sessions().size(), static_cast<std::size_t>(kSessions));
  EXPECT_EQ(Results().size(), static_cast<std::size_t>(kSessions * kAnswers));
  EXPECT_TRUE(DirtyIds(folder, "Session-Tqvs").empty());
  EXPECT_TRUE(DirtyIds(folder, "Answer-Tqvs").empty());
}

}  // namespace
}  // namespace ardeno::testing
