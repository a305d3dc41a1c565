// Two `ardeno handheld diary` runs on one handheld folder at once: the second
// waits for the first, so every session each of them reported is stored, and
// no session key is handed out twice.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <thread>

#include "handheld/solvane_util.h"
#include "platform/palm_store.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/process_runner.h"

namespace ardeno {
namespace {

namespace fs = std::filesystem;
using testing::BuiltProgram;
using testing::ProcessResult;
using testing::RunProcess;
using Row = std::vector<std::string>;

// One questionnaire with one question, raised by a daily alarm.
void WriteProtocol(const fs::path& folder) {
  // The tables refer to each other by id: the questionnaire names D1, both answers to D1 name D9,
  // and D9 is the row of type end.
  const std::vector<std::pair<const char*, std::vector<Row>>> tables = {
      {"Questionaire-Tqvs", {{"Daily", "7", "20", "true", "D1", "SYNC-DAILY"}}},
      {"Question-Tqvs",
       {{"7-D1", "D1", "Out today?", "1", "binary", "true", "true"},
        {"7-D9", "D9", "Bye", "9", "end", "false", "false"}}},
      {"Response-Tqvs", {{"7-D1-1", "1", "Yes", "D9", "1"}, {"7-D1-2", "2", "No", "D9", "0"}}},
      {"FAlarm-Tqvs", {{"7", "1", "1", "1", "1", "1", "1", "1", "08:00:00"}}},
  };
  platform::PalmStore store(folder);
  for (const auto& [name, rows] : tables) {
    store.Create({name, "Tqvs", "DATA", 0, 1, false});
    for (const Row& row : rows) {
      store.WriteRecord(name, 0, 0, 0, CSolvaneUtil::EncodeRecordImage(row, false));
    }
  }
  store.Settle();
}

int ReportedSessions(const ProcessResult& run) {
  // The match points into run.out, which the caller keeps alive.
  std::smatch found;
  EXPECT_TRUE(std::regex_search(run.out, found, std::regex("(\\d+) sessions in"))) << run.out;
  // Without a match the failure is already recorded, and 0 keeps std::stoi from throwing on an
  // empty text.
  return found.empty() ? 0 : std::stoi(found[1]);
}

TEST(ConcurrentDiaryTest, TwoRunsAtOnceKeepEverySessionUnderItsOwnKey) {
  testing::TemporaryHandheld handheld;
  WriteProtocol(handheld.path());
  // Each run fills its own element, the first from the extra thread and the second from this one,
  // so they need no lock.
  ProcessResult runs[2];
  std::thread first([&] {
    runs[0] = RunProcess({BuiltProgram("ardeno"), "handheld", "diary", handheld.path().string(),
                          "--days", "30", "--seed", "1", "--start", "2024-03-04"});
  });
  // Only the seed differs. Both runs start on the same day and store into the same session table,
  // so they compete for the same keys.
  runs[1] = RunProcess({BuiltProgram("ardeno"), "handheld", "diary", handheld.path().string(),
                        "--days", "30", "--seed", "2", "--start", "2024-03-04"});
  // runs[0] may be read only after the join.
  first.join();

  int reported = 0;
  for (const ProcessResult& run : runs) {
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    reported += ReportedSessions(run);
  }
  // With one alarm a day a single run accounts for about 30 sessions at most, so a higher total
  // needs both runs.
  EXPECT_GT(reported, 30) << "a daily alarm over 30 days, twice, mostly answered";
  const auto sessions = platform::PalmStore(handheld.path()).Load("Session-Tqvs");
  std::set<int> keys;
  for (const platform::PalmRecord& record : sessions->database().records) {
    ASSERT_GE(record.data.size(), 2u);
    // The key is the first two bytes, high byte first: 1 and 44 give 256 + 44 = 300.
    EXPECT_TRUE(keys.insert(record.data[0] << 8 | record.data[1]).second) << "a key used twice";
  }
  // Fewer records than reported would mean that one run overwrote sessions of the other.
  EXPECT_EQ(static_cast<int>(sessions->database().records.size()), reported);
}

}  // namespace
}  // namespace ardeno
