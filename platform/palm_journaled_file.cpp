// Database files with change journals, and the cache of parsed databases.
#include "platform/palm_journaled_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>

#include "platform/error.h"
#include "platform/palm_file_io.h"
#include "platform/palm_folder_access.h"
#include "platform/palm_folder_switch.h"
#include "platform/palm_journal.h"

namespace ardeno::platform {

namespace fs = std::filesystem;

namespace {

// Below this a journal is not worth folding yet, whatever the file's size.
constexpr std::uint64_t kMinimumFoldSize = 64 * 1024;

struct CachedDatabase {
  FileIdentity file;
  FileIdentity journal;
  JournalBase base;                 // the file on disk, which the journal continues
  std::uint64_t journalLength = 0;  // 0: no journal
  std::shared_ptr<IndexedDatabase> state;
  // How many snapshots of `state` readers hold; counted apart from the
  // shared pointer so that a writer's check synchronises with their release.
  std::shared_ptr<std::atomic<long>> snapshots = std::make_shared<std::atomic<long>>(0);
};

void Fold(const fs::path& file, CachedDatabase& entry) {
  const Bytes image = SerializePalmDatabase(entry.state->database());
  ReplaceFileAtomically(file, image);
  const fs::path journal = JournalPathOf(file);
  RemoveFileIfPresent(journal);
  SyncFolder(file.parent_path());
  entry.base = BaseOf(image, entry.state->database());
  entry.journalLength = 0;
  entry.file = Identify(file);
  entry.journal = Identify(journal);
}

// The parsed databases of this process, shared by all its threads under one
// mutex. What is still journaled when the process ends is folded, so that
// other readers of the files find them whole.
class DatabaseCache {
 public:
  DatabaseCache() = default;
  DatabaseCache(const DatabaseCache&) = delete;
  DatabaseCache& operator=(const DatabaseCache&) = delete;

  ~DatabaseCache() {
    const std::lock_guard guard(mutex);
    for (auto& [file, entry] : entries) {
      try {
        if (entry.journalLength == 0) continue;
        // Another process may have changed the files since; then they are theirs.
        const PalmFolderAccess access(file.parent_path(), FolderAccess::Write);
        if (entry.file == Identify(file) &&
            entry.journal == Identify(JournalPathOf(file))) {
          Fold(file, entry);
        }
      } catch (const std::exception&) {
        // The journal stays; the next reader applies it.
      }
    }
  }

  std::mutex mutex;
  std::map<fs::path, CachedDatabase> entries;
};

DatabaseCache& Cache() {
  static DatabaseCache cache;
  return cache;
}

// One operation on a database file: this process's cache held against its
// other threads, the folder's store lock against other processes, in that
// order so that two threads never wait for each other crosswise. Under the
// lock the cache is checked against the files again, so a database is never
// changed from a copy another writer has since outdated.
// A switch of several files that was cut short is finished first, so that no
// reader sees some files old and others new.
class FileOperation {
 public:
  FileOperation(const fs::path& folder, FolderAccess access) : guard_(Cache().mutex) {
    lock_.emplace(folder, access);
    if (SwitchPending(folder)) {
      lock_.reset();
      lock_.emplace(folder, FolderAccess::Write);
      SettleSwitch(folder);
    }
  }

 private:
  std::lock_guard<std::mutex> guard_;
  std::optional<PalmFolderAccess> lock_;
};

CachedDatabase ReadFromDisk(const fs::path& file, const FileIdentity& identity) {
  CachedDatabase entry;
  entry.file = identity;
  const Bytes image = ReadFileBytes(file);
  PalmDatabase parsed = ParsePalmDatabase(image, file.string());
  entry.base = BaseOf(image, parsed);
  entry.state = std::make_shared<IndexedDatabase>(std::move(parsed));

  const fs::path journal = JournalPathOf(file);
  if (Identify(journal).present) {
    const Bytes recorded = ReadFileBytes(journal);
    const JournalContents contents = ReadJournal(recorded, entry.base);
    if (!contents.belongsToBase) {
      // Left behind by a fold that was cut short, or by a removed database.
      RemoveFileIfPresent(journal);
    } else {
      for (const PalmChange& change : contents.changes) entry.state->Apply(change);
      // A torn last entry is cut off, so that the next entry follows a whole one.
      if (contents.validLength < recorded.size()) TruncateFile(journal, contents.validLength);
      entry.journalLength = contents.validLength;
    }
  }
  entry.journal = Identify(journal);
  return entry;
}

CachedDatabase& Fresh(const fs::path& file) {
  const FileIdentity identity = Identify(file);
  if (!identity.present) {
    throw Error(kErrDatabaseNotFound, "Database file " + file.string() + " is gone");
  }
  auto& entries = Cache().entries;
  const auto found = entries.find(file);
  if (found != entries.end() && found->second.file == identity &&
      found->second.journal == Identify(JournalPathOf(file))) {
    return found->second;
  }
  return entries.insert_or_assign(file, ReadFromDisk(file, identity)).first->second;
}

// The state for a reader, who may keep it as long as it likes.
std::shared_ptr<const IndexedDatabase> Snapshot(const CachedDatabase& entry) {
  std::shared_ptr<std::atomic<long>> count = entry.snapshots;
  count->fetch_add(1, std::memory_order_relaxed);
  return std::shared_ptr<const IndexedDatabase>(
      entry.state.get(), [state = entry.state, count](const IndexedDatabase*) {
        count->fetch_sub(1, std::memory_order_release);
      });
}

// The state to apply a change to: the cached one, or a copy of it while
// readers still hold snapshots of it.
IndexedDatabase& Writable(CachedDatabase& entry) {
  if (entry.snapshots->load(std::memory_order_acquire) > 0) {
    entry.state = std::make_shared<IndexedDatabase>(*entry.state);
    entry.snapshots = std::make_shared<std::atomic<long>>(0);
  }
  return *entry.state;
}

}  // namespace

fs::path JournalPathOf(const fs::path& file) {
  return file.parent_path() / ("." + file.filename().string() + ".journal");
}

std::shared_ptr<const IndexedDatabase> LoadDatabaseFile(const fs::path& file) {
  const FileOperation operation(file.parent_path(), FolderAccess::Read);
  return Snapshot(Fresh(file));
}

PalmChange ChangeDatabaseFile(const fs::path& file,
                              const std::function<PalmChange(const IndexedDatabase&)>& prepare) {
  std::vector<PalmChange> changes = ChangeDatabaseFileInBatch(
      file, [&](const IndexedDatabase& database) { return std::vector{prepare(database)}; });
  return std::move(changes.front());
}

std::vector<PalmChange> ChangeDatabaseFileInBatch(
    const fs::path& file,
    const std::function<std::vector<PalmChange>(const IndexedDatabase&)>& prepare) {
  const FileOperation operation(file.parent_path(), FolderAccess::Write);
  CachedDatabase& entry = Fresh(file);
  std::vector<PalmChange> changes = prepare(*entry.state);
  if (changes.empty()) return changes;
  Bytes record;
  for (const PalmChange& change : changes) {
    const Bytes encoded = EncodeJournalEntry(change);
    record.insert(record.end(), encoded.begin(), encoded.end());
  }
  const fs::path journal = JournalPathOf(file);
  try {
    if (entry.journalLength == 0) {
      Bytes started = EncodeJournalHeader(entry.base);
      started.insert(started.end(), record.begin(), record.end());
      ReplaceFileAtomically(journal, started);
      entry.journalLength = started.size();
    } else {
      AppendFileBytes(journal, record);
      entry.journalLength += record.size();
    }
  } catch (...) {
    // A partly written entry is cut off by the next read from disk.
    Cache().entries.erase(file);
    throw;
  }
  IndexedDatabase& state = Writable(entry);
  for (const PalmChange& change : changes) state.Apply(change);
  entry.journal = Identify(journal);
  if (entry.journalLength > std::max(entry.base.size, kMinimumFoldSize)) {
    try {
      Fold(file, entry);
    } catch (const std::exception&) {
      // The changes are recorded in the journal; folding is tried again later.
      Cache().entries.erase(file);
    }
  }
  return changes;
}

void WriteNewDatabaseFile(const fs::path& file, const PalmDatabase& database) {
  const FileOperation operation(file.parent_path(), FolderAccess::Write);
  const fs::path journal = JournalPathOf(file);
  RemoveFileIfPresent(journal);
  const Bytes image = SerializePalmDatabase(database);
  ReplaceFileAtomically(file, image);
  CachedDatabase entry;
  entry.base = BaseOf(image, database);
  entry.state = std::make_shared<IndexedDatabase>(database);
  entry.file = Identify(file);
  entry.journal = Identify(journal);
  Cache().entries.insert_or_assign(file, std::move(entry));
}

void WriteNewDatabaseFilesTogether(
    const fs::path& folder, const std::vector<std::pair<fs::path, PalmDatabase>>& databases) {
  const FileOperation operation(folder, FolderAccess::Write);
  std::vector<std::pair<fs::path, Bytes>> files;
  files.reserve(databases.size());
  for (const auto& [file, database] : databases) {
    files.emplace_back(file, SerializePalmDatabase(database));
    Cache().entries.erase(file);
  }
  SwitchFilesTogether(folder, files);
}

void SettleCutSwitch(const fs::path& folder) {
  if (SwitchPending(folder)) {
    const FileOperation settled(folder, FolderAccess::Read);
  }
}

void RemoveDatabaseFile(const fs::path& file) {
  const FileOperation operation(file.parent_path(), FolderAccess::Write);
  Cache().entries.erase(file);
  RemoveFileIfPresent(file);
  RemoveFileIfPresent(JournalPathOf(file));
  SyncFolder(file.parent_path());
}

void SettleDatabaseFile(const fs::path& file) {
  const FileOperation operation(file.parent_path(), FolderAccess::Write);
  CachedDatabase& entry = Fresh(file);
  if (entry.journalLength > 0) Fold(file, entry);
}

}  // namespace ardeno::platform
