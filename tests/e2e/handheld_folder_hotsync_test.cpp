// A HotSync with the real conduit on a handheld folder that others use too or
// that holds a damaged database. Two `ardeno handheld` writers and the
// HotSync at once: every record a writer was told was written is there, and
// every dirty flag the HotSync cleared is still clear. A damaged database is
// named in the sync log, nothing is stored from it and it stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <thread>

#include "platform/palm_file_io.h"
#include "platform/palm_store.h"
#include "tests/e2e/hotsync_fixture.h"

namespace ardeno::testing {
namespace {

constexpr int kSessions = 40;
constexpr int kSettingsPerWriter = 12;

class HandheldFolderHotSyncTest : public HotSyncTest {
 protected:
  // Writes its settings one command at a time; gives the exit status of each.
  std::vector<int> WriteSettings(const std::string& database, const std::string& prefix) {
    std::vector<int> statuses;
    for (int i = 0; i < kSettingsPerWriter; ++i) {
      statuses.push_back(Ardeno({"handheld", "setting", handheld().string(), database,
                                 prefix + std::to_string(i), "value " + std::to_string(i)})
                             .exitStatus);
    }
    return statuses;
  }

  // The records of the database as name -> record bytes after the name's zero byte.
  std::map<std::string, std::string> Settings(const std::string& database) {
    std::map<std::string, std::string> settings;
    for (const platform::PalmRecord& record :
         platform::PalmStore(handheld()).Load(database)->database().records) {
      const std::string text(record.data.begin(), record.data.end());
      const std::size_t zero = text.find('\0');
      settings[text.substr(0, zero)] = text.substr(zero + 1);
    }
    return settings;
  }

  void AddSessions() {
    std::vector<Diary> sessions;
    std::vector<Diary> answers;
    for (int i = 0; i < kSessions; ++i) {
      const std::uint32_t time = PalmTime(2004, 3, 1 + i / 10, 8 + i % 10, 0, 0);
      sessions.push_back({static_cast<std::int16_t>(i + 1), time, "QM", "", "Q-M"});
      answers.push_back({static_cast<std::int16_t>(i + 1), time + 10, "", "mood", "calm"});
    }
    AddDiaries(handheld(), "Session-Tqvs", sessions);
    AddDiaries(handheld(), "Answer-Tqvs", answers);
    platform::PalmStore(handheld()).Settle();
  }
};

TEST_F(HandheldFolderHotSyncTest, WritersAndAHotSyncAtOnceLoseNoRecordAndNoClearedFlag) {
  ASSERT_NO_FATAL_FAILURE(SetUser(kCode));
  AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1");
  AddSessions();

  std::vector<int> first_writer, second_writer;
  ProcessResult hotsync;
  std::thread first([&] { first_writer = WriteSettings("Personalization-Tqvs", "A"); });
  std::thread second([&] { second_writer = WriteSettings("Notes-Tqvs", "B"); });
  std::thread session([&] { hotsync = HotSync(); });
  first.join();
  second.join();
  session.join();

  // No protocol document here: the HotSync says it did not do its whole job.
  EXPECT_EQ(hotsync.exitStatus, 1) << hotsync.err;
  EXPECT_EQ(first_writer, std::vector<int>(kSettingsPerWriter, 0));
  EXPECT_EQ(second_writer, std::vector<int>(kSettingsPerWriter, 0));
  const std::map<std::string, std::string> personal = Settings("Personalization-Tqvs");
  const std::map<std::string, std::string> notes = Settings("Notes-Tqvs");
  EXPECT_EQ(personal.size(), static_cast<std::size_t>(kSettingsPerWriter + 1));
  EXPECT_EQ(notes.size(), static_cast<std::size_t>(kSettingsPerWriter));
  for (int i = 0; i < kSettingsPerWriter; ++i) {
    const std::string value = "value " + std::to_string(i) + std::string(1, '\0');
    EXPECT_EQ(personal.at("A" + std::to_string(i)), value);
    EXPECT_EQ(notes.at("B" + std::to_string(i)), value);
  }
  EXPECT_EQ(study.Value("SELECT COUNT(*) FROM tbl_DeviceSession"), std::to_string(kSessions));
  EXPECT_EQ(study.Value("SELECT COUNT(*) FROM tbl_Result"), std::to_string(kSessions));
  EXPECT_TRUE(DirtyIds(handheld(), "Session-Tqvs").empty());
  EXPECT_TRUE(DirtyIds(handheld(), "Answer-Tqvs").empty());
}

TEST_F(HandheldFolderHotSyncTest, ADamagedDatabaseIsNamedAndNothingIsStoredFromIt) {
  ASSERT_NO_FATAL_FAILURE(SetUser(kCode));
  AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1");
  AddSessions();
  // The second record takes the unique id of the first.
  const fs::path sessions = handheld() / "Session-Tqvs.pdb";
  platform::Bytes image = platform::ReadFileBytes(sessions);
  constexpr std::size_t kFirstId = 78 + 5;
  constexpr std::size_t kSecondId = 78 + 8 + 5;
  std::copy(image.begin() + kFirstId, image.begin() + kFirstId + 3, image.begin() + kSecondId);
  platform::ReplaceFileAtomically(sessions, image);

  const ProcessResult hotsync = HotSync();
  EXPECT_NE(hotsync.out.find(sessions.string() + " is not a valid Palm database file: record 1 "
                                                 "repeats the unique id"),
            std::string::npos)
      << hotsync.out;
  EXPECT_EQ(study.Value("SELECT COUNT(*) FROM tbl_DeviceSession"), "0");
  EXPECT_EQ(study.Value("SELECT COUNT(*) FROM tbl_Result"), "0");
  EXPECT_EQ(platform::ReadFileBytes(sessions), image);
}

}  // namespace
}  // namespace ardeno::testing
