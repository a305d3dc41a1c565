// The databases of one handheld folder: names to files, creation, removal and
// changes, over the journaled database files.
#include "platform/palm_store.h"

#include <algorithm>
#include <system_error>

#include "platform/error.h"
#include "platform/palm_database_change.h"
#include "platform/palm_file_io.h"
#include "platform/palm_file_name.h"
#include "platform/palm_journaled_file.h"
#include "platform/text_encoding.h"

namespace ardeno::platform {

namespace fs = std::filesystem;

namespace {

// Maps database names to files in one folder and hands each request to the journaled file layer. A
// UTF-8 name becomes Windows-1252 and then a file stem, and the file found under it is loaded,
// changed or removed there under the folder's lock. Changes to an existing database are passed as
// callbacks, which that layer runs on the state it has just checked against the disk, so they
// never rest on an earlier load. The store object holds just the folder path; parsed databases
// live in the process-wide cache.
bool IsFile(const fs::path& path) {
  std::error_code error;
  // With an error code passed, a path that is missing or cannot be examined yields false instead
  // of an exception.
  return fs::is_regular_file(path, error);
}

[[noreturn]] void NotFound(const std::string& name) {
  throw Error(kErrDatabaseNotFound, "Database " + name + " not found on the handheld");
}

void RequireCode(const std::string& code, const char* what, const std::string& name) {
  if (code.size() != 4) {
    throw Error(kErrHandheld, "Cannot create database " + name + ": the " + what +
                                  " must be four characters, not \"" + code + "\"");
  }
}

// The existing file of a database, or an empty path.
fs::path FileOf(const fs::path& folder, const std::string& name) {
  // A switch of several files that was cut short is finished first, or the lookup could miss a
  // file that the switch is still to bring in.
  SettleCutSwitch(folder);
  const std::string stem = EncodeDatabaseFileStem(Utf8ToCp1252(name));
  // If both files exist the record database wins, because its extension is tried first.
  for (const char* extension : {kRecordDatabaseExtension, kResourceDatabaseExtension}) {
    fs::path candidate = folder / (stem + extension);
    if (IsFile(candidate)) return candidate;
  }
  return {};
}

// The lookup ends before the file operation takes its lock. If the file vanishes in between,
// loading or changing it still fails with kErrDatabaseNotFound.
fs::path RequireFileOf(const fs::path& folder, const std::string& name) {
  fs::path file = FileOf(folder, name);
  if (file.empty()) NotFound(name);
  return file;
}

void RequireRecordDatabase(const IndexedDatabase& database, const std::string& name) {
  if (database.database().IsResourceDatabase()) {
    throw Error(kErrHandheld, "Database " + name + " is a resource database, not a record database");
  }
}

// The kind check sits inside the callback because the kind is known only once the file is parsed.
// An exception from the check or from prepare leaves before anything is added to the journal.
template <typename Prepare>
PalmChange ChangeDatabase(const fs::path& folder, const std::string& name, Prepare prepare) {
  return ChangeDatabaseFile(RequireFileOf(folder, name), [&](const IndexedDatabase& database) {
    RequireRecordDatabase(database, name);
    return prepare(database);
  });
}

// The empty database the description asks for; throws for a name or code it cannot have.
PalmDatabase NewDatabaseImage(const NewDatabase& description) {
  const std::string& name = description.name;
  const std::string stored_name = Utf8ToCp1252(name);
  // The length is measured after conversion, where a character takes one byte: "é" counts 1 here
  // although it has 2 bytes in UTF-8.
  if (stored_name.empty() || stored_name.size() > kMaxDatabaseNameBytes ||
      stored_name.find('\0') != std::string::npos) {
    throw Error(kErrHandheld, "Cannot create database \"" + name +
                                  "\": a name has 1 to 31 characters and no zero byte");
  }
  const std::string creator = Utf8ToCp1252(description.creator);
  const std::string type = Utf8ToCp1252(description.type);
  RequireCode(creator, "creator", name);
  RequireCode(type, "type", name);

  PalmDatabase database;
  PalmHeader& header = database.header;
  header.name = stored_name;
  // The resource field alone decides the kind; the same bit in the caller's attributes is
  // overridden either way.
  header.attributes = description.resource
                          ? static_cast<std::uint16_t>(description.attributes | kResourceDatabase)
                          : static_cast<std::uint16_t>(description.attributes & ~kResourceDatabase);
  header.version = description.version;
  header.created = header.modified = PalmNow();
  header.type = type;
  header.creator = creator;
  header.uniqueIdSeed = 1;
  return database;
}

// The header name is already Windows-1252, so it is not converted again. The result must agree
// with the names FileOf tries, or a created database could not be found.
std::string FileNameOfImage(const PalmDatabase& database) {
  return EncodeDatabaseFileStem(database.header.name) +
         (database.IsResourceDatabase() ? kResourceDatabaseExtension : kRecordDatabaseExtension);
}

}  // namespace

// An absolute path keeps the store on the same folder if the working directory changes later.
PalmStore::PalmStore(const fs::path& folder) : folder_(fs::absolute(folder)) {}

std::vector<std::string> PalmStore::DatabaseNames() const {
  std::vector<std::string> names;
  for (const fs::path& file : DatabaseFiles()) {
    const std::optional<std::string> name = DecodeDatabaseFileStem(file.stem().string());
    if (name && !name->empty()) names.push_back(Cp1252ToUtf8(*name));
  }
  std::sort(names.begin(), names.end());
  // A name with both a .pdb and a .prc file comes up twice. unique drops only neighbouring
  // repeats, so the sort has to come first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::vector<fs::path> PalmStore::DatabaseFiles() const {
  SettleCutSwitch(folder_);
  std::vector<fs::path> files;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
    const fs::path& path = entry.path();
    const std::string extension = path.extension().string();
    if (extension != kRecordDatabaseExtension && extension != kResourceDatabaseExtension) continue;
    // Journals already fail the extension test; this drops other hidden files, such as ".x.pdb",
    // and folders named like a database.
    if (path.filename().string().starts_with('.') || !entry.is_regular_file()) continue;
    files.push_back(path);
  }
  // A folder that cannot be opened gives an empty iteration, so that failure surfaces here rather
  // than as an empty list.
  if (error) ThrowFileError("list", folder_, error.value());
  std::sort(files.begin(), files.end());
  return files;
}

std::shared_ptr<const IndexedDatabase> PalmStore::LoadFile(const fs::path& file) const {
  return LoadDatabaseFile(file);
}

std::string PalmStore::FileNameOf(const PalmDatabase& database) {
  return FileNameOfImage(database);
}

bool PalmStore::Exists(const std::string& name) const { return !FileOf(folder_, name).empty(); }

DatabaseInfo PalmStore::Information(const std::string& name) const {
  // The snapshot must outlive the reference taken from it below.
  const std::shared_ptr<const IndexedDatabase> indexed = Load(name);
  const PalmDatabase& database = indexed->database();
  DatabaseInfo info;
  info.name = Cp1252ToUtf8(database.header.name);
  info.creator = Cp1252ToUtf8(database.header.creator);
  info.type = Cp1252ToUtf8(database.header.type);
  info.resource = database.IsResourceDatabase();
  info.recordCount =
      static_cast<int>(info.resource ? database.resources.size() : database.records.size());
  return info;
}

std::shared_ptr<const IndexedDatabase> PalmStore::Load(const std::string& name) const {
  return LoadDatabaseFile(RequireFileOf(folder_, name));
}

void PalmStore::Create(const NewDatabase& description) {
  const PalmDatabase database = NewDatabaseImage(description);
  // Either kind of file counts, so a resource database also blocks a new record database of the
  // same name.
  if (Exists(description.name)) {
    throw Error(kErrDatabaseExists, "Database " + description.name + " already exists");
  }
  WriteNewDatabaseFile(folder_ / FileNameOfImage(database), database);
}

void PalmStore::ReplaceTogether(const std::vector<FilledRecordDatabase>& databases) {
  // All images are built in memory first, so a bad name or code in the last one throws while the
  // folder is still untouched.
  std::vector<std::pair<fs::path, PalmDatabase>> images;
  images.reserve(databases.size());
  for (const FilledRecordDatabase& filled : databases) {
    IndexedDatabase indexed(NewDatabaseImage(
        {filled.name, filled.creator, filled.type, static_cast<std::uint16_t>(filled.flags),
         static_cast<std::uint16_t>(filled.version), false}));
    for (const Bytes& record : filled.records) {
      // Id 0 asks for a fresh id. Each write is applied before the next is prepared, so the next
      // id is chosen with the previous record already in place.
      indexed.Apply(indexed.PrepareRecordWrite(0, 0, 0, record));
    }
    images.emplace_back(folder_ / FileNameOfImage(indexed.database()), indexed.database());
  }
  WriteNewDatabaseFilesTogether(folder_, images);
}

void PalmStore::Remove(const std::string& name) {
  RemoveDatabaseFile(RequireFileOf(folder_, name));
}

std::uint32_t PalmStore::WriteRecord(const std::string& name, std::uint32_t uniqueId,
                                     std::uint8_t category, std::uint8_t attributes,
                                     const Bytes& bytes) {
  const PalmChange change = ChangeDatabase(folder_, name, [&](const IndexedDatabase& database) {
    return database.PrepareRecordWrite(uniqueId, category, attributes, bytes);
  });
  // The prepared change carries the final id, which for uniqueId 0 is the newly assigned one.
  return std::get<RecordWrite>(change.what).uniqueId;
}

std::vector<FlagClearing> PalmStore::ClearDirtyFlags(const std::string& name,
                                                      const std::vector<std::uint32_t>& uniqueIds) {
  std::vector<FlagClearing> outcomes;
  ChangeDatabaseFileInBatch(RequireFileOf(folder_, name), [&](const IndexedDatabase& database) {
    RequireRecordDatabase(database, name);
    // Every id starts as Missing, and the loop overwrites only those it finds, so outcomes stay in
    // the order of uniqueIds.
    outcomes.assign(uniqueIds.size(), FlagClearing::Missing);
    std::vector<PalmChange> changes;
    for (std::size_t i = 0; i < uniqueIds.size(); ++i) {
      const PalmRecord* record = database.Find(uniqueIds[i]);
      if (record == nullptr) continue;
      // A rewrite with no flags would also wipe the deletion mark and bring the record back, so it
      // is left alone.
      if ((record->storedAttributes & kRecordDeleted) != 0) {
        outcomes[i] = FlagClearing::Deleted;
        continue;
      }
      // The low four bits go back in as the category and the flags become 0: a stored 0x43 turns
      // into 0x03. Each write carries the whole record, so it does not depend on others in the
      // batch.
      changes.push_back(database.PrepareRecordWrite(
          uniqueIds[i], static_cast<std::uint8_t>(record->storedAttributes & 0x0F), 0,
          record->data));
      outcomes[i] = FlagClearing::Cleared;
    }
    // If nothing is to be cleared the list is empty, and the journal is not written.
    return changes;
  });
  return outcomes;
}

void PalmStore::RemoveRecordSet(const std::string& name, int selector, int category) {
  ChangeDatabase(folder_, name, [&](const IndexedDatabase& database) {
    return database.PrepareRecordSetRemoval(selector, category);
  });
}

void PalmStore::WriteAppInfoBlock(const std::string& name, const Bytes& block) {
  ChangeDatabase(folder_, name, [&](const IndexedDatabase& database) {
    return database.PrepareAppInfoWrite(block);
  });
}

void PalmStore::Settle() {
  const std::string prefix = ".";
  const std::string suffix = ".journal";
  // Journals are gathered before any is folded, because folding deletes them from the folder being
  // listed.
  std::vector<fs::path> databases;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
    const std::string journal = entry.path().filename().string();
    // At least one character must remain between prefix and suffix. ".journal" alone matches both,
    // and without the size test the length computed below would wrap around.
    if (journal.size() <= prefix.size() + suffix.size() || !journal.starts_with(prefix) ||
        !journal.ends_with(suffix)) {
      continue;
    }
    // ".Memo.pdb.journal" has 17 characters; taking 17 - 1 - 8 = 8 from position 1 gives
    // "Memo.pdb".
    const fs::path database =
        folder_ / journal.substr(prefix.size(), journal.size() - prefix.size() - suffix.size());
    if (JournalPathOf(database) == entry.path()) databases.push_back(database);
  }
  if (error) ThrowFileError("list", folder_, error.value());
  for (const fs::path& database : databases) {
    if (IsFile(database)) {
      SettleDatabaseFile(database);
    } else {
      // With no database file beside it, the journal has nothing to be folded into.
      RemoveFileIfPresent(JournalPathOf(database));
    }
  }
}

}  // namespace ardeno::platform
