// Crash safety and cost of the database files: journal replay, torn tails,
// stale journals, folding, abrupt process ends and linear cost of many writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/folder_sync_suite.h"
#include "platform/palm_database_file.h"
#include "platform/palm_file_io.h"
#include "platform/palm_journaled_file.h"
#include "platform/palm_store.h"
#include "tests/support/handheld_fixture.h"

namespace ardeno::platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kName = "Answer-Tqvs";

// A copy of the folder is a place this process has never read, so what loads
// from it comes from the files alone, as in the next process.
void CopyFolder(const fs::path& from, const fs::path& to) {
  // Overwriting is allowed so that a target which already holds files of the same names does not
  // make the copy fail.
  fs::copy(from, to, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
}

// Gives the data of the records in stored order, with the journal's changes applied. Set against
// RecordsInFileAlone below, it shows which changes are still in the journal.
std::vector<Bytes> RecordData(const fs::path& folder) {
  std::vector<Bytes> data;
  for (const PalmRecord& record : PalmStore(folder).Load(kName)->database().records) {
    data.push_back(record.data);
  }
  return data;
}

// The records as the database file alone holds them, without any journal.
std::size_t RecordsInFileAlone(const fs::path& folder) {
  const fs::path file = folder / (std::string(kName) + ".pdb");
  return ParsePalmDatabase(ReadFileBytes(file), file.string()).records.size();
}

fs::path JournalOf(const fs::path& folder) {
  return JournalPathOf(folder / (std::string(kName) + ".pdb"));
}

// Each test starts with an empty database in one folder and has a second, empty folder for copies.
// The store is declared after the folder it works in, because members are built in that order and
// it needs the path.
class PalmJournalTest : public ::testing::Test {
 protected:
  void SetUp() override { store.Create({kName, "Tqvs", "DATA", 0, 1, false}); }

  // The first byte is the loop index, so records of one call can be told apart up to 256 of them.
  // A second call starts at 0 again.
  void WriteRecords(int count) {
    for (int i = 0; i < count; ++i) {
      store.WriteRecord(kName, 0, 0, kRecordDirty, {static_cast<std::uint8_t>(i), 0xAA, 0xBB});
    }
  }

  testing::TemporaryHandheld handheld;
  testing::TemporaryHandheld elsewhere;
  PalmStore store{handheld.path()};
};

TEST_F(PalmJournalTest, ChangesReachTheNextReaderThroughTheJournal) {
  WriteRecords(3);
  store.WriteAppInfoBlock(kName, {1, 2, 3});
  // Selector 0 with category 255 clears the three records written so far but leaves the
  // application info block.
  store.RemoveRecordSet(kName, 0, 255);
  WriteRecords(2);
  // The journal is there and the file alone still has no records, so the copy below can get its
  // two records from the journal only.
  ASSERT_TRUE(fs::exists(JournalOf(handheld.path())));
  EXPECT_EQ(RecordsInFileAlone(handheld.path()), 0u);

  CopyFolder(handheld.path(), elsewhere.path());
  const auto copy = PalmStore(elsewhere.path()).Load(kName);
  EXPECT_EQ(copy->database().records.size(), 2u);
  EXPECT_EQ(copy->database().appInfo, (Bytes{1, 2, 3}));
  // The same id in both places shows that replay takes ids from the journal instead of handing out
  // new ones.
  EXPECT_EQ(copy->database().records[0].uniqueId,
            store.Load(kName)->database().records[0].uniqueId);
}

TEST_F(PalmJournalTest, TornLastEntryIsDroppedAndTheNextChangeFollowsTheWholeOnes) {
  WriteRecords(3);
  CopyFolder(handheld.path(), elsewhere.path());
  const fs::path journal = JournalOf(elsewhere.path());
  // Cutting two bytes leaves the third entry incomplete, as when a process ends in the middle of
  // an append.
  fs::resize_file(journal, fs::file_size(journal) - 2);

  PalmStore copy(elsewhere.path());
  EXPECT_EQ(RecordData(elsewhere.path()).size(), 2u);
  // The new entry has to follow the second whole one. Placed behind the torn bytes, it would be
  // out of reach for a reader that stops at the first broken entry.
  copy.WriteRecord(kName, 0, 0, 0, {0x77});

  // A third folder is needed because this process has already read the second one and might answer
  // from memory.
  testing::TemporaryHandheld third;
  CopyFolder(elsewhere.path(), third.path());
  const std::vector<Bytes> data = RecordData(third.path());
  ASSERT_EQ(data.size(), 3u);
  EXPECT_EQ(data[2], Bytes{0x77});
}

TEST_F(PalmJournalTest, GarbageAfterTheLastEntryIsIgnored) {
  WriteRecords(2);
  CopyFolder(handheld.path(), elsewhere.path());
  // The explicit length of 11 keeps the leading zero bytes, which would otherwise end the string
  // at once.
  std::ofstream(JournalOf(elsewhere.path()), std::ios::app | std::ios::binary)
      << std::string("\x00\x00\x00\x05garbage", 11);
  EXPECT_EQ(RecordData(elsewhere.path()).size(), 2u);
}

TEST_F(PalmJournalTest, JournalOfAnotherFileIsNeverApplied) {
  WriteRecords(2);
  // This journal belongs to the empty file as it was before the first fold. The two folds that
  // follow replace that file twice, first with two records and then with three.
  const Bytes old_journal = ReadFileBytes(JournalOf(handheld.path()));
  store.Settle();
  WriteRecords(1);
  store.Settle();
  // As after a fold that was cut short between replacing the file and removing the journal.
  std::ofstream(JournalOf(handheld.path()), std::ios::binary)
      .write(reinterpret_cast<const char*>(old_journal.data()),
             static_cast<std::streamsize>(old_journal.size()));
  CopyFolder(handheld.path(), elsewhere.path());
  // Three records means the old journal added nothing and took nothing away, and reading the
  // folder was enough to remove it.
  EXPECT_EQ(RecordData(elsewhere.path()).size(), 3u);
  EXPECT_FALSE(fs::exists(JournalOf(elsewhere.path())));
}

TEST_F(PalmJournalTest, SettleLeavesCompleteFilesAndNoJournal) {
  WriteRecords(5);
  store.Settle();
  EXPECT_FALSE(fs::exists(JournalOf(handheld.path())));
  EXPECT_EQ(RecordsInFileAlone(handheld.path()), 5u);
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(handheld.path())) {
    files.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified, so the names are sorted before the comparison; the dot sorts
  // before the letter A.
  std::sort(files.begin(), files.end());
  // The store's lock file stays: removing it could split two waiting writers.
  EXPECT_EQ(files, (std::vector<std::string>{".palm-store.lock", "Answer-Tqvs.pdb"}));
}

TEST_F(PalmJournalTest, SettleRemovesTheJournalOfAGoneDatabase) {
  WriteRecords(1);
  // The journal now has no file to be folded into, and settling must clear it away.
  fs::remove(handheld.path() / "Answer-Tqvs.pdb");
  store.Settle();
  EXPECT_FALSE(fs::exists(JournalOf(handheld.path())));
}

TEST_F(PalmJournalTest, AFileReplacedByAnotherProgramIsReadAgain) {
  WriteRecords(1);
  // This read matters: it makes the process know the old contents, so that the last check can tell
  // a fresh read from a remembered one.
  EXPECT_EQ(RecordData(handheld.path()).size(), 1u);
  testing::TemporaryHandheld other;
  PalmStore other_store(other.path());
  other_store.Create({kName, "Tqvs", "DATA", 0, 1, false});
  for (int i = 0; i < 4; ++i) other_store.WriteRecord(kName, 0, 0, 0, {9});
  other_store.Settle();
  // The journal belongs to the file about to be replaced, so it goes first, and the new file
  // stands alone.
  fs::remove(JournalOf(handheld.path()));
  fs::copy_file(other.path() / "Answer-Tqvs.pdb", handheld.path() / "Answer-Tqvs.pdb",
                fs::copy_options::overwrite_existing);
  // A result of one would mean that the contents remembered from the first read were used again.
  EXPECT_EQ(RecordData(handheld.path()).size(), 4u);
}

// Runs the body in a child process, which ends as the body says.
template <typename Body>
int InChild(Body body) {
  // The body has to end the process itself, as std::exit does below. If it returned, the child
  // would carry on with the test alongside its parent.
  const pid_t child = ::fork();
  if (child == 0) body();
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST_F(PalmJournalTest, ProcessEndingNormallyFoldsItsJournals) {
  // std::exit runs exit handlers and destroys static objects, but not the fixture, which belongs
  // to a frame still in use. The fold therefore cannot come from the destructor of the fixture's
  // store.
  InChild([&] {
    WriteRecords(4);
    std::exit(0);
  });
  EXPECT_FALSE(fs::exists(JournalOf(handheld.path())));
  EXPECT_EQ(RecordsInFileAlone(handheld.path()), 4u);
}

TEST_F(PalmJournalTest, ProcessKilledWhileWritingLeavesAWholeDatabase) {
  // The writer says when it has written this many records, then writes on
  // until it is killed.
  constexpr int kWrittenBeforeTheKill = 300;
  int written[2];
  ASSERT_EQ(::pipe(written), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(written[0]);
    for (int i = 0;; ++i) {
      if (i == kWrittenBeforeTheKill) {
        [[maybe_unused]] const ssize_t said = ::write(written[1], "x", 1);
      }
      store.WriteRecord(kName, 0, static_cast<std::uint8_t>(i % 16), kRecordDirty,
                        Bytes(static_cast<std::size_t>(i % 200), static_cast<std::uint8_t>(i)));
    }
  }
  ::close(written[1]);
  char byte = 0;
  const ssize_t said = ::read(written[0], &byte, 1);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(written[0]);
  ASSERT_EQ(said, 1) << "the writer ended before it had written its records";

  CopyFolder(handheld.path(), elsewhere.path());
  const auto database = PalmStore(elsewhere.path()).Load(kName);
  const std::vector<PalmRecord>& records = database->database().records;
  ASSERT_FALSE(records.empty());
  EXPECT_GE(records.size(), static_cast<std::size_t>(kWrittenBeforeTheKill));
  std::set<std::uint32_t> ids;
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].data, Bytes(i % 200, static_cast<std::uint8_t>(i))) << "record " << i;
    EXPECT_EQ(records[i].storedAttributes, kRecordDirty | (i % 16));
    EXPECT_TRUE(ids.insert(records[i].uniqueId).second);
  }
}

// Bytes this process has read and written through system calls so far.
std::pair<std::uint64_t, std::uint64_t> ProcessIo() {
  // The kernel lists one name and number per line. rchar and wchar count bytes passed to read and
  // write calls, including those served from the page cache, so the result does not depend on the
  // disk.
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0, read = 0, written = 0;
  while (io >> key >> value) {
    if (key == "rchar:") read = value;
    if (key == "wchar:") written = value;
  }
  return {read, written};
}

// Read and write system calls this process has made so far.
std::uint64_t ProcessIoCalls() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0, calls = 0;
  while (io >> key >> value) {
    if (key == "syscr:" || key == "syscw:") calls += value;
  }
  return calls;
}

TEST(PalmJournalCostTest, ManySingleRecordWritesCostLinearly) {
  testing::TemporaryHandheld handheld;
  testing::ScopedHandheldSession session(handheld.path());
  FolderSyncSuite suite;
  const auto query = suite.NewDatabaseQuery();
  query->CreateRecordDatabase(kName, "Tqvs", "DATA", kOpenReadWriteSecret, 0, 1);

  constexpr int kRecords = 20000;
  const Bytes payload(50, 0x41);
  // Measured after the database is created, so that the setup is not charged to the writes.
  const auto [read_before, written_before] = ProcessIo();
  for (int i = 0; i < kRecords; ++i) {
    // One open, write and release per record, as the import does.
    query->Open(kName, kOpenReadWriteSecret)->Write(0, 0, kRecordDirty, payload);
  }
  const auto [read_after, written_after] = ProcessIo();

  // Rewriting the file each time would move about r * r / 2 * 58 bytes (over 10 GB).
  const std::uint64_t linear_budget = 40ull * kRecords * payload.size();
  // The budget is 40 * 20000 * 50 = 40,000,000 bytes, or 2000 for each record of 50. That leaves
  // room for journal entries and some folds, but not for a rewrite per record.
  EXPECT_LT(written_after - written_before, linear_budget);
  EXPECT_LT(read_after - read_before, linear_budget);
  EXPECT_EQ(query->Information(kName).recordCount, kRecords);
}

TEST(PalmJournalCostTest, ReadingAndClearingEveryDirtyRecordCostsAFewSystemCalls) {
  testing::TemporaryHandheld written;
  testing::TemporaryHandheld handheld;
  constexpr int kRecords = 5000;
  {
    PalmStore store(written.path());
    store.Create({kName, "Tqvs", "DATA", 0, 1, false});
    for (int i = 0; i < kRecords; ++i) store.WriteRecord(kName, 0, 0, kRecordDirty, Bytes(40, 0x41));
    store.Settle();
  }
  // Files this process has never read, as a conduit finds them.
  CopyFolder(written.path(), handheld.path());
  testing::ScopedHandheldSession session(handheld.path());
  FolderSyncSuite suite;
  const auto adapter = suite.NewDatabaseQuery()->Open(kName, kOpenReadWriteSecret);

  // Counting starts once the adapter is open, so it covers reading the modified records and
  // clearing their flags.
  const std::uint64_t before = ProcessIoCalls();
  std::vector<std::uint32_t> ids;
  for (const HandheldRecord& record : adapter->ReadModified()) ids.push_back(record.uniqueId);
  const std::vector<FlagClearing> outcomes = adapter->ClearDirtyFlags(ids);
  const std::uint64_t calls = ProcessIoCalls() - before;

  ASSERT_EQ(ids.size(), static_cast<std::size_t>(kRecords));
  EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), FlagClearing::Cleared), kRecords);
  // One call per record would already make 5000, so staying under 50 requires the work to be done
  // in batches.
  EXPECT_LT(calls, 50u) << "reads and writes for " << kRecords << " records";
  EXPECT_TRUE(adapter->ReadModified().empty());
}

TEST_F(PalmJournalTest, ATornBatchOfClearedFlagsLeavesEveryRecordWhole) {
  WriteRecords(3);
  // Folding first leaves the three records in the file, so the journal made below holds the
  // cleared flags and nothing older.
  store.Settle();
  std::vector<std::uint32_t> ids;
  for (const PalmRecord& record : store.Load(kName)->database().records) {
    ids.push_back(record.uniqueId);
  }
  store.ClearDirtyFlags(kName, ids);
  ASSERT_TRUE(fs::exists(JournalOf(handheld.path())));

  CopyFolder(handheld.path(), elsewhere.path());
  const fs::path journal = JournalOf(elsewhere.path());
  // The cut falls into the last entry, the one for the third id, because the entries stand in the
  // order of the ids passed in.
  fs::resize_file(journal, fs::file_size(journal) - 2);
  const auto database = PalmStore(elsewhere.path()).Load(kName);
  const std::vector<PalmRecord>& records = database->database().records;
  ASSERT_EQ(records.size(), 3u);
  // The whole entries of the batch count; the torn one leaves its record as it was.
  EXPECT_EQ(records[0].storedAttributes, 0);
  EXPECT_EQ(records[1].storedAttributes, 0);
  EXPECT_EQ(records[2].storedAttributes, kRecordDirty);
  for (std::size_t i = 0; i < records.size(); ++i) {
    // Clearing a flag must leave the data alone, for the torn entry as well as the whole ones.
    EXPECT_EQ(records[i].data, (Bytes{static_cast<std::uint8_t>(i), 0xAA, 0xBB}));
  }
}

}  // namespace
}  // namespace ardeno::platform
