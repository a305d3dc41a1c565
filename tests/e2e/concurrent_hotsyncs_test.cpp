// Many conduits into one study database at once: eight HotSyncs of eight
// participants from eight processes, and the same handheld data offered by two
// HotSyncs at the same moment. Every row must be stored once.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/hotsync_fixture.h"

namespace ardeno::testing {
namespace {

constexpr int kSessions = 40;
constexpr int kAnswers = 5;

class ConcurrentHotSyncsTest : public EitherHotSyncTest {
 protected:
  // A handheld folder of the participant, holding its diary, all dirty.
  void FillHandheld(const fs::path& folder, const std::string& code) {
    ASSERT_EQ(Ardeno({"handheld", "setting", folder.string(), "Personalization-Tqvs", "USER",
                      code})
                  .exitStatus,
              0);
    AddHandheldProtocol(folder, "Mood Study", "SYNC-1");
    AddDiary(folder, kSessions, kAnswers, code + " answer");
  }

  // HotSyncs of the folders, all at once; what each printed and its status.
  std::vector<ProcessResult> RunHotSyncsAtOnce(const std::vector<fs::path>& folders) {
    std::vector<ProcessResult> results(folders.size());
    std::vector<std::thread> runs;
    for (std::size_t i = 0; i < folders.size(); ++i) {
      runs.emplace_back([&, i] { results[i] = Ardeno({"hotsync", folders[i].string()}); });
    }
    for (std::thread& run : runs) run.join();
    return results;
  }
  std::vector<int> HotSyncsAtOnce(const std::vector<fs::path>& folders) {
    std::vector<int> statuses;
    for (const ProcessResult& result : RunHotSyncsAtOnce(folders)) {
      statuses.push_back(result.exitStatus);
    }
    return statuses;
  }

  std::string Stored(const std::string& code) {
    return study.Value("SELECT count(*) FROM tbl_DeviceSession WHERE ParticipantCode = ?",
                       {code}) +
           " sessions, " +
           study.Value("SELECT count(*) FROM tbl_Result r JOIN tbl_DeviceSession s ON "
                       "s.SessionID = r.SessionID WHERE s.ParticipantCode = ?",
                       {code}) +
           " answers";
  }
};
ARDENO_ON_BOTH_SERVER_KINDS(ConcurrentHotSyncsTest);

TEST_P(ConcurrentHotSyncsTest, EightParticipantsSyncAtOnceAndEveryRowIsStoredOnce) {
  std::vector<std::unique_ptr<TemporaryHandheld>> handhelds;
  std::vector<fs::path> folders;
  std::vector<std::string> codes;
  for (int p = 0; p < 8; ++p) {
    codes.push_back("S" + std::to_string(100 + p));
    study.AddParticipant(codes.back(), protocolId);
    handhelds.push_back(std::make_unique<TemporaryHandheld>());
    folders.push_back(handhelds.back()->path());
    FillHandheld(folders.back(), codes.back());
  }

  EXPECT_EQ(HotSyncsAtOnce(folders), std::vector<int>(8, kHotSyncNotDone))
      << "every HotSync ends normally (none with a lock error)";
  const std::string expected =
      std::to_string(kSessions) + " sessions, " + std::to_string(kSessions * kAnswers) + " answers";
  for (std::size_t p = 0; p < folders.size(); ++p) {
    SCOPED_TRACE(codes[p]);
    EXPECT_EQ(Stored(codes[p]), expected);
    EXPECT_TRUE(DirtyIds(folders[p], "Session-Tqvs").empty());
    EXPECT_TRUE(DirtyIds(folders[p], "Answer-Tqvs").empty());
  }
  EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_Result WHERE result NOT LIKE "
                        "(SELECT ParticipantCode FROM tbl_DeviceSession s "
                        "WHERE s.SessionID = tbl_Result.SessionID) || ' answer'"),
            "0")
      << "every answer hangs on its own participant's session";
}

TEST_P(ConcurrentHotSyncsTest, TheSameRecordsOfferedTwiceAtOnceAreStoredOnce) {
  // Two copies of one handheld: the same records, ids and bytes.
  TemporaryHandheld copy;
  FillHandheld(handheld(), kCode);
  fs::copy(handheld(), copy.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);

  HotSyncsAtOnce({handheld(), copy.path()});
  // Whatever one of them found stored by the other is cleared by its next HotSync.
  HotSyncsAtOnce({handheld(), copy.path()});

  EXPECT_EQ(Stored(kCode), std::to_string(kSessions) + " sessions, " +
                               std::to_string(kSessions * kAnswers) + " answers");
  for (const fs::path& folder : {handheld(), copy.path()}) {
    EXPECT_TRUE(DirtyIds(folder, "Session-Tqvs").empty()) << folder;
    EXPECT_TRUE(DirtyIds(folder, "Answer-Tqvs").empty()) << folder;
  }
}

// Whichever HotSync finds the other's rows as it stores counts them as
// already stored and clears their flags: both end normally at the first try,
// and neither speaks of a duplicate key.
TEST_P(ConcurrentHotSyncsTest, TheHotSyncThatLosesTheRaceClearsWhatTheOtherStored) {
  TemporaryHandheld copy;
  FillHandheld(handheld(), kCode);
  fs::copy(handheld(), copy.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);

  for (const ProcessResult& result : RunHotSyncsAtOnce({handheld(), copy.path()})) {
    EXPECT_EQ(result.exitStatus, kHotSyncNotDone) << result.err;
    EXPECT_EQ(result.out.find("duplicate key"), std::string::npos) << result.out;
    EXPECT_EQ(result.err.find("UNIQUE constraint"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("duplicate key"), std::string::npos) << result.err;
  }
  EXPECT_EQ(Stored(kCode), std::to_string(kSessions) + " sessions, " +
                               std::to_string(kSessions * kAnswers) + " answers");
  for (const fs::path& folder : {handheld(), copy.path()}) {
    EXPECT_TRUE(DirtyIds(folder, "Session-Tqvs").empty()) << folder;
    EXPECT_TRUE(DirtyIds(folder, "Answer-Tqvs").empty()) << folder;
  }
  for (const std::string& text : DialogTexts()) {
    EXPECT_TRUE(text.starts_with("Could not find the protocol at ")) << text;
  }
}

}  // namespace
}  // namespace ardeno::testing
