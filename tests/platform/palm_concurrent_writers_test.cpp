// Several writers on one database at once, in several processes and in
// several threads of one process: every record a writer was told was written
// is there, under its own unique id, and nothing else is.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <thread>

#include "platform/palm_database_file.h"
#include "platform/palm_file_io.h"
#include "platform/palm_store.h"
#include "tests/support/handheld_fixture.h"

namespace ardeno::platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kName = "Answer-Tqvs";
// Enough records of this size that the journal is folded several times over.
constexpr int kRecordsPerWriter = 1200;
constexpr std::size_t kRecordSize = 40;

Bytes RecordOf(int writer, int index) {
  Bytes data(kRecordSize, static_cast<std::uint8_t>('a' + writer));
  data[0] = static_cast<std::uint8_t>(index >> 8);
  data[1] = static_cast<std::uint8_t>(index);
  return data;
}

// Writes the writer's records one by one, folding now and then; gives the ids
// the store handed out, in order.
std::vector<std::uint32_t> WriteAll(const fs::path& folder, int writer) {
  PalmStore store(folder);
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < kRecordsPerWriter; ++i) {
    ids.push_back(store.WriteRecord(kName, 0, 0, kRecordDirty, RecordOf(writer, i)));
    if (i % 500 == 499) store.Settle();
  }
  return ids;
}

// The records the files alone hold, by id.
std::map<std::uint32_t, Bytes> RecordsOnDisk(const fs::path& folder) {
  PalmStore(folder).Settle();
  const fs::path file = folder / (std::string(kName) + ".pdb");
  std::map<std::uint32_t, Bytes> records;
  for (const PalmRecord& record : ParsePalmDatabase(ReadFileBytes(file), file.string()).records) {
    EXPECT_TRUE(records.emplace(record.uniqueId, record.data).second) << record.uniqueId;
  }
  return records;
}

void ExpectEveryRecordOnce(const fs::path& folder,
                           const std::vector<std::vector<std::uint32_t>>& written) {
  const std::map<std::uint32_t, Bytes> records = RecordsOnDisk(folder);
  std::size_t total = 0;
  for (std::size_t writer = 0; writer < written.size(); ++writer) {
    ASSERT_EQ(written[writer].size(), static_cast<std::size_t>(kRecordsPerWriter));
    for (int i = 0; i < kRecordsPerWriter; ++i) {
      const auto found = records.find(written[writer][static_cast<std::size_t>(i)]);
      ASSERT_NE(found, records.end()) << "writer " << writer << " record " << i;
      EXPECT_EQ(found->second, RecordOf(static_cast<int>(writer), i));
    }
    total += written[writer].size();
  }
  EXPECT_EQ(records.size(), total);
}

class PalmConcurrentWritersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.Create({kName, "Tqvs", "DATA", 0, 1, false});
    // Every writer starts from a cache that already knows the database.
    store.Load(kName);
  }

  testing::TemporaryHandheld handheld;
  PalmStore store{handheld.path()};
};

TEST_F(PalmConcurrentWritersTest, ProcessesWritingOneDatabaseLoseNothing) {
  constexpr int kWriters = 3;
  std::vector<pid_t> children;
  for (int writer = 0; writer < kWriters; ++writer) {
    const pid_t child = ::fork();
    if (child == 0) {
      int status = 0;
      try {
        std::ofstream ids(handheld.path() / ("ids-" + std::to_string(writer)));
        for (const std::uint32_t id : WriteAll(handheld.path(), writer)) ids << id << "\n";
        if (!ids.flush()) status = 2;
      } catch (...) {
        status = 1;
      }
      ::_exit(status);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  std::vector<std::vector<std::uint32_t>> written(kWriters);
  for (int writer = 0; writer < kWriters; ++writer) {
    std::ifstream ids(handheld.path() / ("ids-" + std::to_string(writer)));
    for (std::uint32_t id = 0; ids >> id;) written[static_cast<std::size_t>(writer)].push_back(id);
  }
  ExpectEveryRecordOnce(handheld.path(), written);
}

TEST_F(PalmConcurrentWritersTest, ThreadsWritingOneDatabaseLoseNothing) {
  constexpr int kWriters = 4;
  std::vector<std::vector<std::uint32_t>> written(kWriters);
  std::vector<std::thread> threads;
  for (int writer = 0; writer < kWriters; ++writer) {
    threads.emplace_back([&, writer] {
      written[static_cast<std::size_t>(writer)] = WriteAll(handheld.path(), writer);
    });
  }
  for (std::thread& thread : threads) thread.join();
  ExpectEveryRecordOnce(handheld.path(), written);
}

}  // namespace
}  // namespace ardeno::platform
