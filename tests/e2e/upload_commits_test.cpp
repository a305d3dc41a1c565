// How often the upload commits: into the file at the bound of bytes written or
// of the time its transaction holds the write lock, whatever the number of
// records; into a server once for a whole diary. Every bound stores every
// record once and clears every flag.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/palm_store.h"
#include "tests/e2e/hotsync_fixture.h"

namespace ardeno::testing {
namespace {

// More records than a commit used to take on the file.
constexpr int kSessions = 120;
constexpr int kAnswers = 10;

class UploadCommitsTest : public EitherHotSyncTest {
 protected:
  UploadCommitsTest() {
    SetUser(kCode);
    AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1");
  }

  void FreshDiary() {
    for (const char* table : {"tbl_Result", "tbl_DeviceSession", "tbl_UploadLedger"}) {
      study.connection().Execute(std::string("DELETE FROM ") + table);
    }
    platform::PalmStore store(handheld());
    for (const char* name : {"Session-Tqvs", "Answer-Tqvs"}) {
      if (store.Exists(name)) store.Remove(name);
    }
    AddDiary(handheld(), kSessions, kAnswers, "fine");
  }

  // The commits of one HotSync, counted in its step trace.
  long CommitsOfHotSync() {
    const fs::path trace = ProgramFolder() / "steps.txt";
    fs::remove(trace);
    SetEnvironment("ARDENO_STEP_TRACE", trace.string());
    const ProcessResult result = HotSync();
    SetEnvironment("ARDENO_STEP_TRACE", "");
    EXPECT_EQ(result.exitStatus, kHotSyncNotDone) << result.err;
    std::vector<std::string> places;
    std::ifstream lines(trace);
    for (std::string line; std::getline(lines, line);) places.push_back(line);
    return std::count(places.begin(), places.end(), "after commit");
  }
};
ARDENO_ON_BOTH_SERVER_KINDS(UploadCommitsTest);

TEST_P(UploadCommitsTest, TheFileCommitsAtItsBoundOfBytesOrTimeAndAServerOnce) {
  struct Case {
    const char* name;
    const char* bytes;         // upload_commit_bytes; empty: the default
    const char* milliseconds;  // upload_commit_milliseconds
    long fewestOnFile;
    long mostOnFile;
  };
  const Case cases[] = {
      {"the default bytes, no time bound: one commit for the diary", "", "0", 1, 1},
      {"64 kB of rows, no time bound: the diary's bytes in a few commits", "65536", "0", 2, 4},
      {"a millisecond of the write lock: commits as the time passes", "", "1", 2, 1 + kSessions},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDiary();
    SetEnvironment("ARDENO_UPLOAD_COMMIT_BYTES", c.bytes);
    SetEnvironment("ARDENO_UPLOAD_COMMIT_MILLISECONDS", c.milliseconds);
    const long commits = CommitsOfHotSync();
    if (OnServer()) {
      EXPECT_EQ(commits, 1);
    } else {
      EXPECT_GE(commits, c.fewestOnFile);
      EXPECT_LE(commits, c.mostOnFile);
    }
    EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_DeviceSession"), std::to_string(kSessions));
    EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_Result"),
              std::to_string(kSessions * kAnswers));
    EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_UploadLedger"),
              std::to_string(kSessions * (kAnswers + 1)));
    EXPECT_TRUE(DirtyIds(handheld(), "Session-Tqvs").empty());
    EXPECT_TRUE(DirtyIds(handheld(), "Answer-Tqvs").empty());
  }
}

}  // namespace
}  // namespace ardeno::testing
