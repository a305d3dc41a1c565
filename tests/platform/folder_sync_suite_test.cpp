// The sync suite over the handheld folder of the HotSync session: session
// status, sync log, user name and the database query and record adapter.
#include "platform/folder_sync_suite.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/error.h"
#include "platform/handheld_folder.h"
#include "tests/support/handheld_fixture.h"

namespace ardeno::platform {
namespace {

namespace fs = std::filesystem;

// Turns a thrown Error into its number so that failures can be compared as values; 0 means that no
// Error was thrown. Exceptions of other types pass through and fail the test.
std::int32_t ErrorNumberOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const Error& error) {
    return error.number();
  }
  return 0;
}

TEST(FolderSyncSuiteStatusTest, AnswersFromTheVariableAndTheSessionFile) {
  testing::TemporaryHandheld handheld;
  const fs::path session_file = handheld.path() / kSessionFileName;
  struct Case {
    const char* what;
    std::optional<std::string> variable;
    std::function<void()> prepare;
    std::optional<bool> answer;  // nothing: the query fails
  };
  // An unset variable or a folder without a session is an ordinary "no", while a variable that
  // names no usable folder, or a session file that cannot be read, is an error. The last case puts
  // a folder where the session file belongs, so the name exists but has no content to read.
  const Case cases[] = {
      {"variable unset", std::nullopt, [] {}, false},
      {"folder without session file", handheld.path().string(), [] {}, false},
      {"folder with session file", handheld.path().string(),
       [&] {
         ASSERT_TRUE(CreateSessionFile(handheld.path(), {"Ann", 1, "now"}));
       },
       true},
      {"variable names no folder", (handheld.path() / "missing").string(), [] {}, std::nullopt},
      {"variable names a file", (handheld.path() / "sync.log").string(),
       [&] { AppendSyncLog(handheld.path(), "x"); }, std::nullopt},
      {"session file cannot be read", handheld.path().string(),
       [&] { fs::create_directory(session_file); }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before may have left a file or a folder under this name; remove_all takes away
    // either and accepts that there is nothing.
    fs::remove_all(session_file);
    c.prepare();
    testing::ScopedVariable variable(kHandheldVariable, c.variable);
    FolderSyncSuite suite;
    if (c.answer) {
      EXPECT_EQ(suite.HotSyncInProgress(), *c.answer);
    } else {
      EXPECT_NE(ErrorNumberOf([&] { suite.HotSyncInProgress(); }), 0);
    }
  }
}

TEST(FolderSyncSuiteStatusTest, EveryOperationOutsideASessionFails) {
  testing::TemporaryHandheld handheld;
  FolderSyncSuite suite;
  std::unique_ptr<RecordAdapter> adapter;
  {
    // The session lasts only for this block, while the adapter made in it lives on. The database
    // stays in the folder, so the later failures come from the missing session and not from a
    // missing database.
    testing::ScopedHandheldSession session(handheld.path());
    adapter = suite.NewDatabaseQuery()->CreateRecordDatabase("Session-Tqvs", "Tqvs", "DATA",
                                                             kOpenReadWriteSecret, 0, 1);
  }
  // The variable names a good folder again, which leaves the absent session file as the only
  // reason to fail.
  testing::ScopedVariable variable(kHandheldVariable, handheld.path().string());
  // Getting a query needs no session; the refusal comes when an operation is called on it.
  const auto query = suite.NewDatabaseQuery();
  const std::function<void()> operations[] = {
      [&] { suite.AddLogEntry("x", true, 0, false); },
      [&] { suite.CurrentUserName(); },
      [&] { query->Information("Session-Tqvs"); },
      [&] { query->Open("Session-Tqvs", kOpenReadWriteSecret); },
      [&] { query->CreateRecordDatabase("New", "Tqvs", "DATA", kOpenReadWriteSecret, 0, 1); },
      [&] { query->CreateResourceDatabase("New", "Tqvs", "DATA", kOpenReadWriteSecret, 8, 1); },
      [&] { query->RemoveDatabase("Session-Tqvs"); },
      [&] { adapter->ReadNext(); },
      [&] { adapter->ReadModified(); },
      [&] { adapter->ClearDirtyFlags({1}); },
      [&] { adapter->Write(0, 0, 0, {1}); },
      [&] { adapter->RemoveRecordSet(0, 255); },
      [&] { adapter->ReadAppInfoBlock(); },
  };
  for (const auto& operation : operations) EXPECT_EQ(ErrorNumberOf(operation), kErrNoHotSync);
  // The refusal has to come before any effect: neither the log line nor the new database may have
  // reached the folder.
  EXPECT_FALSE(fs::exists(handheld.path() / kSyncLogFileName));
  EXPECT_FALSE(fs::exists(handheld.path() / "New.pdb"));
}

TEST(FolderSyncSuiteStatusTest, TheSessionFileIsReadAgainWhenItChanges) {
  testing::TemporaryHandheld handheld;
  testing::TemporaryHandheld other;
  ASSERT_TRUE(CreateSessionFile(other.path(), {"Cyrus", 3, "now"}));
  // Held in an optional so that emplace can replace it: the old setting is destroyed before the
  // new one is made, so the two never overlap.
  std::optional<testing::ScopedVariable> variable;
  variable.emplace(kHandheldVariable, handheld.path().string());
  FolderSyncSuite suite;
  // Suite and query are made before any session file exists and then serve two sessions and two
  // folders, so they must look up the variable and the session file again and not keep what they
  // saw first.
  const auto query = suite.NewDatabaseQuery();
  ASSERT_TRUE(CreateSessionFile(handheld.path(), {"Ann", 1, "now"}));
  EXPECT_EQ(suite.CurrentUserName(), "Ann");
  const auto adapter =
      query->CreateRecordDatabase("Session-Tqvs", "Tqvs", "DATA", kOpenReadWriteSecret, 0, 1);
  const std::uint32_t id = adapter->Write(0, 0, kRecordDirty, {1});

  // A session that ended stops every operation, even of an adapter opened during it.
  RemoveSessionFile(handheld.path());
  EXPECT_FALSE(suite.HotSyncInProgress());
  EXPECT_EQ(ErrorNumberOf([&] { adapter->ClearDirtyFlags({id}); }), kErrNoHotSync);
  EXPECT_EQ(ErrorNumberOf([&] { adapter->ReadModified(); }), kErrNoHotSync);
  EXPECT_EQ(ErrorNumberOf([&] { suite.CurrentUserName(); }), kErrNoHotSync);

  // The next session is the one that counts.
  ASSERT_TRUE(CreateSessionFile(handheld.path(), {"Barbara", 2, "later"}));
  EXPECT_EQ(suite.CurrentUserName(), "Barbara");
  // The adapter opened in Ann's session works again in Barbara's, and the record still has the
  // same id.
  EXPECT_EQ(adapter->ClearDirtyFlags({id}), std::vector{FlagClearing::Cleared});

  // So is the folder the variable names now.
  variable.emplace(kHandheldVariable, other.path().string());
  EXPECT_EQ(suite.CurrentUserName(), "Cyrus");
  // The other folder has a session but not this database, so the error is "not found" and not "no
  // HotSync".
  EXPECT_EQ(ErrorNumberOf([&] { query->Information("Session-Tqvs"); }), kErrDatabaseNotFound);
}

// The order of the members matters: the session needs the folder, and the query comes from the
// suite. They are destroyed in reverse, so the session ends before its folder goes. The user name
// is given as UTF-8 bytes, with a two-byte last letter.
class FolderSyncSuiteTest : public ::testing::Test {
 protected:
  testing::TemporaryHandheld handheld;
  testing::ScopedHandheldSession session{handheld.path(), "Jos\xC3\xA9"};
  FolderSyncSuite suite;
  std::unique_ptr<DatabaseQuery> query = suite.NewDatabaseQuery();
};

TEST_F(FolderSyncSuiteTest, LogEntriesEndInExactlyOneLineFeed) {
  // A line feed is added only where the text does not already end in one: "second\n" stays as it
  // is, the empty text becomes a blank line, and the last text keeps both of its line feeds.
  for (const char* text : {"Read 3 records", "second\n", "", "caf\xC3\xA9\n\n"}) {
    suite.AddLogEntry(text, true, 0, false);
  }
  EXPECT_EQ(testing::ReadFileText(handheld.path() / kSyncLogFileName),
            "Read 3 records\nsecond\n\ncaf\xC3\xA9\n\n");
}

TEST_F(FolderSyncSuiteTest, CurrentUserIsTheSessionUser) {
  EXPECT_TRUE(suite.HotSyncInProgress());
  EXPECT_EQ(suite.CurrentUserName(), "Jos\xC3\xA9");
}

TEST_F(FolderSyncSuiteTest, AdapterReadsInOrderAndSignalsTheEndAfterTheLastRecord) {
  auto adapter =
      query->CreateRecordDatabase("Answer-Tqvs", "Tqvs", "DATA", kOpenReadWriteSecret, 0, 1);
  // Id 0 asks for a new record, and Write returns the id it was given; an existing id replaces
  // that record instead.
  const std::uint32_t first = adapter->Write(0, 2, kRecordDirty, {'a'});
  const std::uint32_t second = adapter->Write(0, 5, 0, {'b'});
  const std::uint32_t third = adapter->Write(0, 15, kRecordDirty | kRecordSecret, {'c'});
  // Dropping the adapter makes the reads below go through a newly opened one, so they show what
  // was stored and not what the writer still held.
  adapter.reset();

  adapter = query->Open("Answer-Tqvs", kOpenReadWriteSecret);
  adapter->RestartIteration();
  std::vector<std::uint32_t> ids;
  // AtEnd turns true only when a read goes past the last record, so the loop reads, checks and
  // only then uses the record. Three records take four reads; checking before the read would add
  // the empty fourth one to ids.
  for (HandheldRecord record = adapter->ReadNext(); !adapter->AtEnd();
       record = adapter->ReadNext()) {
    ids.push_back(record.uniqueId);
  }
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{first, second, third}));

  // Restarting also takes back the end mark that the loop above ran into.
  adapter->RestartIteration();
  EXPECT_FALSE(adapter->AtEnd());
  // The second record was written with attributes 0, so the modified iteration goes from the first
  // straight to the third.
  HandheldRecord record = adapter->ReadNextModified();
  EXPECT_EQ(record.uniqueId, first);
  EXPECT_EQ(record.category, 2);
  EXPECT_EQ(record.attributes, kRecordDirty);
  EXPECT_EQ(record.bytes, Bytes{'a'});
  record = adapter->ReadNextModified();
  EXPECT_EQ(record.uniqueId, third);
  EXPECT_EQ(record.category, 15);
  EXPECT_EQ(record.attributes, kRecordDirty | kRecordSecret);
  // The last modified record has been handed out, but the end shows only after one more read,
  // which returns a record without bytes.
  EXPECT_FALSE(adapter->AtEnd());
  record = adapter->ReadNextModified();
  EXPECT_TRUE(adapter->AtEnd());
  EXPECT_TRUE(record.bytes.empty());
  EXPECT_EQ(query->Information("Answer-Tqvs").recordCount, 3);
}

TEST_F(FolderSyncSuiteTest, WritingAttributeZeroClearsTheDirtyFlag) {
  auto adapter =
      query->CreateRecordDatabase("Session-Tqvs", "Tqvs", "DATA", kOpenReadWriteSecret, 0, 1);
  const std::uint32_t id = adapter->Write(0, 3, kRecordDirty, {1, 2});
  const HandheldRecord before = adapter->ReadById(id);
  // Write replaces the whole record, so category and bytes are passed back as they were read; only
  // the attributes change.
  adapter->Write(id, before.category, 0, before.bytes);
  const HandheldRecord after = adapter->ReadById(id);
  EXPECT_EQ(after.attributes, 0);
  EXPECT_EQ(after.category, 3);
  EXPECT_EQ(after.bytes, (Bytes{1, 2}));
  adapter->RestartIteration();
  // The returned record does not matter: the only record is now clean, so the first read already
  // runs past the end.
  adapter->ReadNextModified();
  EXPECT_TRUE(adapter->AtEnd());
  EXPECT_NE(ErrorNumberOf([&] { adapter->ReadById(id + 1000); }), 0);
}

TEST_F(FolderSyncSuiteTest, ModifiedRecordsAreReadAndClearedAtOnce) {
  auto adapter =
      query->CreateRecordDatabase("Answer-Tqvs", "Tqvs", "DATA", kOpenReadWriteSecret, 0, 1);
  const std::uint32_t dirty = adapter->Write(0, 2, kRecordDirty, {'a'});
  adapter->Write(0, 5, 0, {'b'});
  const std::uint32_t secret = adapter->Write(0, 15, kRecordDirty | kRecordSecret, {'c'});
  const std::uint32_t deleted = adapter->Write(0, 1, kRecordDirty | kRecordDeleted, {'d'});

  auto ids = [](const std::vector<HandheldRecord>& records) {
    std::vector<std::uint32_t> out;
    for (const HandheldRecord& record : records) out.push_back(record.uniqueId);
    return out;
  };
  // A deleted record counts as modified while it is dirty; the clean one is left out. The order is
  // that of writing.
  const std::vector<HandheldRecord> modified = adapter->ReadModified();
  EXPECT_EQ(ids(modified), (std::vector<std::uint32_t>{dirty, secret, deleted}));
  EXPECT_EQ(modified[1].category, 15);
  EXPECT_EQ(modified[1].attributes, kRecordDirty | kRecordSecret);
  EXPECT_EQ(modified[1].bytes, Bytes{'c'});

  // The results follow the order of the ids passed in, not that of the records. An id that no
  // record has gives Missing without stopping the rest, and a deleted record is reported as such
  // and stays dirty.
  EXPECT_EQ(adapter->ClearDirtyFlags({secret, 0x7FFF00, deleted, dirty}),
            (std::vector{FlagClearing::Cleared, FlagClearing::Missing, FlagClearing::Deleted,
                         FlagClearing::Cleared}));
  EXPECT_EQ(ids(adapter->ReadModified()), std::vector{deleted});
  const HandheldRecord cleared = adapter->ReadById(secret);
  // The record had the dirty and the secret flag and ends with 0: clearing drops the secret flag
  // too, while category and bytes stay.
  EXPECT_EQ(cleared.attributes, 0);
  EXPECT_EQ(cleared.category, 15);
  EXPECT_EQ(cleared.bytes, Bytes{'c'});
  EXPECT_TRUE(adapter->ClearDirtyFlags({}).empty());
}

TEST_F(FolderSyncSuiteTest, AppInfoBlockMustExistToBeRead) {
  auto adapter = query->CreateRecordDatabase("Protocol-Tqvs", "Tqvs", "USER", 192, 0, 1);
  // A new database has no such block, and reading it is an error, not an empty result.
  EXPECT_EQ(ErrorNumberOf([&] { adapter->ReadAppInfoBlock(); }), kErrHandheld);
  adapter->WriteAppInfoBlock(Bytes(312, 6));
  // The block is read through a second adapter while the first is still open, so it must already
  // be stored when WriteAppInfoBlock returns.
  EXPECT_EQ(query->Open("Protocol-Tqvs", kOpenReadWriteSecret)->ReadAppInfoBlock(), Bytes(312, 6));
}

TEST_F(FolderSyncSuiteTest, DatabaseErrorsCarryTheirNumbers) {
  // This database exists only so that the fourth case below meets a name already taken.
  query->CreateRecordDatabase("Protocol-Tqvs", "Tqvs", "DATA", kOpenReadWriteSecret, 0, 1);
  // The numbers are unsigned because 0x80042010 is too large for a positive std::int32_t; an Error
  // carries it as a negative number, so the loop casts before comparing.
  const struct {
    const char* what;
    std::function<void()> operation;
    std::uint32_t number;
  } cases[] = {
      {"information of a missing database", [&] { query->Information("Nothing"); }, 0x80042010u},
      {"open of a missing database", [&] { query->Open("Nothing", 208); }, 0x80042010u},
      {"removal of a missing database", [&] { query->RemoveDatabase("Nothing"); }, 0x80042010u},
      {"creation of an existing name",
       [&] { query->CreateRecordDatabase("Protocol-Tqvs", "Tqvs", "DATA", 208, 0, 1); },
       static_cast<std::uint32_t>(kErrDatabaseExists)},
      {"creation with a short creator",
       [&] { query->CreateRecordDatabase("Other", "", "DATA", 208, 0, 1); },
       static_cast<std::uint32_t>(kErrHandheld)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<std::uint32_t>(ErrorNumberOf(c.operation)), c.number) << c.what;
  }
}

TEST_F(FolderSyncSuiteTest, ResourceDatabaseIsCreatedAsPrcAndHasNoRecordAdapter) {
  query->CreateResourceDatabase("Ardeno-Res", "Tqvs", "DATA", kOpenReadWriteSecret, 8, 1);
  EXPECT_TRUE(fs::is_regular_file(handheld.path() / "Ardeno-Res.prc"));
  const DatabaseInfo info = query->Information("Ardeno-Res");
  EXPECT_TRUE(info.resource);
  EXPECT_EQ(info.creator, "Tqvs");
  EXPECT_EQ(info.type, "DATA");
  // The database exists, so the refusal is kErrHandheld and not "not found": Open offers records,
  // which a resource database does not have.
  EXPECT_EQ(ErrorNumberOf([&] { query->Open("Ardeno-Res", kOpenReadWriteSecret); }), kErrHandheld);
  query->RemoveDatabase("Ardeno-Res");
  EXPECT_FALSE(fs::exists(handheld.path() / "Ardeno-Res.prc"));
}

TEST_F(FolderSyncSuiteTest, RemoveRecordSetThroughTheAdapter) {
  auto adapter =
      query->CreateRecordDatabase("Answer-Tqvs", "Tqvs", "DATA", kOpenReadWriteSecret, 0, 1);
  adapter->Write(0, 1, kRecordDeleted, {1});
  adapter->Write(0, 1, kRecordDirty, {2});
  // With 1 as the first argument only the record flagged deleted goes and the dirty one stays, so
  // the count is 1; with 0, below, the rest goes too.
  adapter->RemoveRecordSet(1, 255);
  EXPECT_EQ(query->Information("Answer-Tqvs").recordCount, 1);
  adapter->RemoveRecordSet(0, 255);
  EXPECT_EQ(query->Information("Answer-Tqvs").recordCount, 0);
}

}  // namespace
}  // namespace ardeno::platform
