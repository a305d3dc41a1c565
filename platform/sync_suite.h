// The handheld as the HotSync manager lends it to a conduit: the session status,
// the sync log, the HotSync user and the handheld's databases. Every operation
// raises ardeno::Error on failure.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ardeno::platform {

using Bytes = std::vector<std::uint8_t>;

// Attribute flags as the record adapter hands them out (high nibble of the stored byte).
inline constexpr std::uint8_t kRecordDeleted = 0x80;
inline constexpr std::uint8_t kRecordDirty = 0x40;
inline constexpr std::uint8_t kRecordBusy = 0x20;
inline constexpr std::uint8_t kRecordSecret = 0x10;

// Open mode that every caller passes: read, write, secret records visible.
inline constexpr int kOpenReadWriteSecret = 208;

struct HandheldRecord {
  std::uint32_t uniqueId = 0;
  std::uint8_t attributes = 0;  // flags only: kRecordDeleted, kRecordDirty, ...
  std::uint8_t category = 0;    // 0 to 15
  Bytes bytes;
};

struct DatabaseInfo {
  std::string name;
  std::string creator;
  std::string type;
  bool resource = false;
  int recordCount = 0;
};

// A record database to be written whole: its records new, in category 0,
// with no flags set.
struct FilledRecordDatabase {
  std::string name;
  std::string creator;
  std::string type;
  int flags = 0;
  int version = 0;
  std::vector<Bytes> records;
};

// What clearing the flags of one listed record came to.
enum class FlagClearing { Cleared, Deleted, Missing };

class RecordAdapter {
 public:
  virtual ~RecordAdapter() = default;
  // The next read returns the first record.
  virtual void RestartIteration() = 0;
  // Reads the next record; past the last one AtEnd() turns true and an empty record comes back.
  virtual HandheldRecord ReadNext() = 0;
  // As ReadNext, skipping records whose dirty flag is clear.
  virtual HandheldRecord ReadNextModified() = 0;
  virtual bool AtEnd() const = 0;
  // Every record whose dirty flag is set, in order, read at once.
  virtual std::vector<HandheldRecord> ReadModified() = 0;
  virtual HandheldRecord ReadById(std::uint32_t uniqueId) = 0;
  // The record that comes last in the database, the one a database cut short
  // would have cut; nothing when there are no records.
  virtual std::optional<HandheldRecord> ReadLast() = 0;
  // uniqueId 0 adds a record and returns its new id; an existing id replaces that record.
  virtual std::uint32_t Write(std::uint32_t uniqueId, std::uint8_t category,
                              std::uint8_t attributes, const Bytes& bytes) = 0;
  // Clears every flag of the listed records in one change, as a write with
  // attributes 0 would; records marked deleted are left as they are. One
  // outcome per listed id.
  virtual std::vector<FlagClearing> ClearDirtyFlags(const std::vector<std::uint32_t>& uniqueIds) = 0;
  // Selector 0 removes every record, selector 1 purges the records marked deleted;
  // category 255 means all categories.
  virtual void RemoveRecordSet(int selector, int category) = 0;
  // Throws when the database has no application info block.
  virtual Bytes ReadAppInfoBlock() = 0;
  virtual void WriteAppInfoBlock(const Bytes& block) = 0;
};

class DatabaseQuery {
 public:
  virtual ~DatabaseQuery() = default;
  // Throws Error(kErrDatabaseNotFound) when no database has that name.
  virtual DatabaseInfo Information(const std::string& name) = 0;
  virtual std::unique_ptr<RecordAdapter> Open(const std::string& name, int openMode) = 0;
  virtual std::unique_ptr<RecordAdapter> CreateRecordDatabase(
      const std::string& name, const std::string& creator, const std::string& type,
      int openMode, int flags, int version) = 0;
  virtual void CreateResourceDatabase(const std::string& name, const std::string& creator,
                                      const std::string& type, int openMode, int flags,
                                      int version) = 0;
  virtual void RemoveDatabase(const std::string& name) = 0;
  // Writes the databases in place of any of the same names, all together: a
  // reader finds every one of them as it was or every one new, even when the
  // writing is cut short. Throws before anything changes when one of them
  // cannot be written.
  virtual void ReplaceRecordDatabases(const std::vector<FilledRecordDatabase>& databases) = 0;
};

class SyncSuite {
 public:
  virtual ~SyncSuite() = default;
  // True while a HotSync runs; throws when the status cannot be read.
  virtual bool HotSyncInProgress() = 0;
  // One entry in the HotSync manager's log for this session.
  virtual void AddLogEntry(const std::string& text, bool activity, int code, bool flag) = 0;
  virtual std::string CurrentUserName() = 0;
  virtual std::unique_ptr<DatabaseQuery> NewDatabaseQuery() = 0;
};

}  // namespace ardeno::platform
