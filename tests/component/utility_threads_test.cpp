// Several instances of CSolvaneUtil used at once from several threads, as
// apartment-threaded callers may: each thread fills a database of its own and
// one they share, and reads its own back; every record is checked. The suite
// also runs this program's build under ThreadSanitizer.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "tests/component/component_fixture.h"
#include "tests/component/utility_calls.h"

namespace ardeno::component_testing {
namespace {

namespace fs = std::filesystem;
using platform::Bytes;

constexpr int kThreads = 4;
// Four threads with 60 records each put 240 records into the shared database.
constexpr int kRecordsPerThread = 60;
constexpr const char* kShared = "Shared-Tqvs";

// Two fields in the text layout: thread and record number.
Bytes RecordOf(int thread, int index) {
  // Adding the character '\0' puts a real zero byte between the numbers, where the literal "\0"
  // would add nothing. Thread 2 and index 37 give '2' 0 '3' '7' 0, and no two pairs give the same
  // bytes.
  const std::string text = std::to_string(thread) + '\0' + std::to_string(index);
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // Searching on from at + 1 also counts overlapping matches, but the row tag looked for here
  // cannot overlap itself, so each row counts once.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// What one thread does with its own instance; failures are collected, not thrown.
void Work(int thread, const fs::path& exports, std::vector<std::string>& failures) {
  auto expect = [&](bool good, const std::string& what) {
    if (!good) failures.push_back("thread " + std::to_string(thread) + ": " + what);
  };
  // Each thread creates and releases its own instance. Only the handheld folder and the export
  // folder are shared.
  Solvane_CSolvaneUtil* util = CreateUtility();
  {
    // The inner block ends the life of calls before util, which it was built on, is released
    // below.
    const std::unique_ptr<UtilityCalls> calls = ThroughInterface(util);
    const std::string own = "Thread-" + std::to_string(thread);
    expect(calls->CreateDB(own, 2, "Tqvs").value == SOLVANE_TRUE, "CreateDB");
    for (int i = 0; i < kRecordsPerThread; ++i) {
      ByteArrayVariant record(RecordOf(thread, i));
      expect(calls->writerec(own, record.get()).result == SOLVANE_S_OK, "writerec own");
      expect(calls->writerec(kShared, record.get()).result == SOLVANE_S_OK, "writerec shared");
      // True for 0, 20 and 40, so lookups, settings reads and log writes fall between the record
      // writes of the other threads.
      if (i % 20 == 0) {
        expect(calls->dbexist(kShared).value == SOLVANE_TRUE, "dbexist");
        expect(calls->getsettings("USER").value == "P042", "getsettings");
        expect(calls->writelog("thread " + std::to_string(thread), SOLVANE_FALSE).result ==
                   SOLVANE_S_OK,
               "writelog");
      }
    }
    expect(calls->getnumberoffields(own).value == 2, "getnumberoffields");
    const std::string table = calls->PalmDB2XML(own, 2).value;
    expect(Occurrences(table, "%3CR%3E") == kRecordsPerThread, "rows of " + own);
    expect(calls->readaction(own).value == SOLVANE_TRUE, "readaction");
    expect(fs::is_regular_file(exports / (own + ".txt")), "export file of " + own);
  }
  util->lpVtbl->Release(util);
}

class UtilityThreadsTest : public ComponentTest {};

TEST_F(UtilityThreadsTest, InstancesOnSeveralThreadsKeepEveryRecord) {
  // The 296 bytes just reach offset 295, where CreateDB keeps the field count, so this database
  // has a block with a count of 0.
  handheld_.AddDatabase(kShared, {}, Bytes(296, 0));
  // The length is given because the text contains zero bytes, and without it the string would end
  // after USER.
  const std::string user("USER\0\0P042\0", 11);
  handheld_.AddDatabase("SystemDB", {testing::MakeRecord(Bytes(user.begin(), user.end()))});

  // One list per thread, all made before the first thread starts. Each thread adds only to its own
  // list, so no lock is needed.
  std::vector<std::vector<std::string>> failures(kThreads);
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    // std::thread copies its arguments, so std::ref is needed for failures to land in this list.
    threads.emplace_back(Work, thread, exports_, std::ref(failures[static_cast<std::size_t>(thread)]));
  }
  for (std::thread& thread : threads) thread.join();
  for (const auto& list : failures) {
    for (const std::string& failure : list) ADD_FAILURE() << failure;
  }

  std::set<Bytes> shared;
  std::set<std::uint32_t> ids;
  const auto stored = handheld_.Load(kShared);
  for (const platform::PalmRecord& record : stored->records) {
    EXPECT_TRUE(shared.insert(record.data).second) << "a record was stored twice";
    EXPECT_TRUE(ids.insert(record.uniqueId).second) << "an id was handed out twice";
  }
  // With duplicates ruled out above, a total of 240 also proves that no write was lost.
  EXPECT_EQ(shared.size(), static_cast<std::size_t>(kThreads * kRecordsPerThread));
  for (int thread = 0; thread < kThreads; ++thread) {
    const auto own = handheld_.Load("Thread-" + std::to_string(thread));
    ASSERT_EQ(own->records.size(), static_cast<std::size_t>(kRecordsPerThread));
    for (int i = 0; i < kRecordsPerThread; ++i) {
      // A thread's own database has a single writer, so its records must stand in the order they
      // were written. The shared one is only checked for content.
      EXPECT_EQ(own->records[static_cast<std::size_t>(i)].data, RecordOf(thread, i));
      EXPECT_EQ(shared.count(RecordOf(thread, i)), 1u);
    }
  }
}

}  // namespace
}  // namespace ardeno::component_testing
