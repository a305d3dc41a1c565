// The databases of one handheld folder: find, create, remove and change them.
// Names are the program's UTF-8 text; the files hold them as Windows-1252.
// Every change reaches the disk atomically. Failures raise ardeno::Error:
// kErrDatabaseNotFound for a missing database, kErrDatabaseExists for a name
// that is taken, kErrHandheld for everything else.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/palm_database_change.h"
#include "platform/palm_database_file.h"
#include "platform/sync_suite.h"

namespace ardeno::platform {

struct NewDatabase {
  std::string name;
  std::string creator;  // four characters
  std::string type;     // four characters
  std::uint16_t attributes = 0;
  std::uint16_t version = 0;
  bool resource = false;
};

class PalmStore {
 public:
  explicit PalmStore(const std::filesystem::path& folder);

  const std::filesystem::path& folder() const { return folder_; }

  // Names of the databases in the folder, sorted.
  std::vector<std::string> DatabaseNames() const;
  // Every visible .pdb and .prc file of the folder, sorted, whether or not its
  // name is one that a database name maps to.
  std::vector<std::filesystem::path> DatabaseFiles() const;
  // The database in that file as it stands now; throws when it is damaged.
  std::shared_ptr<const IndexedDatabase> LoadFile(const std::filesystem::path& file) const;
  // The file name that the database's header name maps to.
  static std::string FileNameOf(const PalmDatabase& database);
  bool Exists(const std::string& name) const;
  DatabaseInfo Information(const std::string& name) const;
  // The database as it stands now.
  std::shared_ptr<const IndexedDatabase> Load(const std::string& name) const;

  void Create(const NewDatabase& description);
  // Writes the databases in place of any of the same names, switched in all
  // together (palm_folder_switch.h); throws before anything changes when one
  // of them cannot be written.
  void ReplaceTogether(const std::vector<FilledRecordDatabase>& databases);
  void Remove(const std::string& name);

  // uniqueId 0 adds a record under a fresh id; otherwise the record with that id
  // is replaced. The stored attribute byte is (attributes & 0xF0) | (category & 0x0F).
  // Returns the record's id.
  std::uint32_t WriteRecord(const std::string& name, std::uint32_t uniqueId, std::uint8_t category,
                            std::uint8_t attributes, const Bytes& bytes);
  // Clears the flags of the listed records, except those marked deleted, in
  // one change of the database; one outcome per listed id.
  std::vector<FlagClearing> ClearDirtyFlags(const std::string& name,
                                            const std::vector<std::uint32_t>& uniqueIds);
  // Selector 0 removes every record, selector 1 the records marked deleted;
  // category 255 means every category.
  void RemoveRecordSet(const std::string& name, int selector, int category);
  // An empty block removes the application info block.
  void WriteAppInfoBlock(const std::string& name, const Bytes& block);

  // Brings every database file of the folder up to date on disk, so that other
  // readers of the files see every change made so far.
  void Settle();

 private:
  std::filesystem::path folder_;
};

}  // namespace ardeno::platform
