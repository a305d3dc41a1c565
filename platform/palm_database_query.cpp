// Database query object and record adapter: each operation reaches the store
// afresh, so adapters of the same database always see each other's changes.
#include "platform/palm_database_query.h"

#include "platform/error.h"

namespace ardeno::platform {

namespace {

// Splits the one stored byte without shifting the flags: 0x43 gives attributes 0x40 and category
// 3, so flag masks fit the result just as they fit storedAttributes.
HandheldRecord ToHandheldRecord(const PalmRecord& record) {
  HandheldRecord out;
  out.uniqueId = record.uniqueId;
  out.attributes = static_cast<std::uint8_t>(record.storedAttributes & 0xF0);
  out.category = static_cast<std::uint8_t>(record.storedAttributes & 0x0F);
  out.bytes = record.data;
  return out;
}

// Between calls it keeps only the access function, the database name and a cursor, never a loaded
// database. A refusal by the access function can therefore surface from any operation, not just
// from opening.
class StoreRecordAdapter : public RecordAdapter {
 public:
  StoreRecordAdapter(StoreAccess access, std::string name)
      : access_(std::move(access)), name_(std::move(name)) {}

  void RestartIteration() override {
    // The store is discarded; the call is there so that a refusal throws, and it comes first so
    // that a refused restart leaves the cursor where it was.
    access_();
    position_ = 0;
    at_end_ = false;
  }

  HandheldRecord ReadNext() override { return ReadNextWhere(false); }
  HandheldRecord ReadNextModified() override { return ReadNextWhere(true); }
  // Turns true only once a read has run past the last record. With two records it is still false
  // after the second read, and the third read sets it, so test it after a read and before using
  // the result.
  bool AtEnd() const override { return at_end_; }

  // Scans the whole list on its own and leaves the iteration cursor untouched.
  std::vector<HandheldRecord> ReadModified() override {
    const auto database = access_().Load(name_);
    std::vector<HandheldRecord> modified;
    for (const PalmRecord& record : database->database().records) {
      if ((record.storedAttributes & kRecordDirty) != 0) modified.push_back(ToHandheldRecord(record));
    }
    return modified;
  }

  HandheldRecord ReadById(std::uint32_t uniqueId) override {
    const auto database = access_().Load(name_);
    const PalmRecord* record = database->Find(uniqueId);
    if (record == nullptr) {
      throw Error(kErrHandheld, "Database " + name_ + " has no record with unique id " +
                                    std::to_string(uniqueId));
    }
    return ToHandheldRecord(*record);
  }

  std::optional<HandheldRecord> ReadLast() override {
    const auto database = access_().Load(name_);
    const std::vector<PalmRecord>& records = database->database().records;
    // back() on an empty vector is undefined, so an empty database answers with nullopt here.
    if (records.empty()) return std::nullopt;
    return ToHandheldRecord(records.back());
  }

  std::uint32_t Write(std::uint32_t uniqueId, std::uint8_t category, std::uint8_t attributes,
                      const Bytes& bytes) override {
    return access_().WriteRecord(name_, uniqueId, category, attributes, bytes);
  }

  std::vector<FlagClearing> ClearDirtyFlags(const std::vector<std::uint32_t>& uniqueIds) override {
    return access_().ClearDirtyFlags(name_, uniqueIds);
  }

  void RemoveRecordSet(int selector, int category) override {
    access_().RemoveRecordSet(name_, selector, category);
  }

  Bytes ReadAppInfoBlock() override {
    const auto database = access_().Load(name_);
    // An empty block means the database has none, so it is reported as an error and not returned
    // as zero bytes.
    if (database->database().appInfo.empty()) {
      throw Error(kErrHandheld, "Database " + name_ + " has no application info block");
    }
    return database->database().appInfo;
  }

  void WriteAppInfoBlock(const Bytes& block) override { access_().WriteAppInfoBlock(name_, block); }

 private:
  // Both kinds of iteration share this cursor, an index into the list as loaded by this call. With
  // records clean, dirty, clean, a first ReadNextModified returns the second and leaves position_
  // at 2; ReadNext then returns the third.
  HandheldRecord ReadNextWhere(bool modified_only) {
    const auto database = access_().Load(name_);
    const std::vector<PalmRecord>& records = database->database().records;
    while (position_ < records.size()) {
      // The cursor moves before the filter is applied, so a skipped clean record is not examined
      // again until a restart.
      const PalmRecord& record = records[position_++];
      if (!modified_only || (record.storedAttributes & kRecordDirty) != 0) {
        return ToHandheldRecord(record);
      }
    }
    // The returned record is a mere placeholder, and at_end_ is what signals the end. Only
    // RestartIteration clears it.
    at_end_ = true;
    return {};
  }

  StoreAccess access_;
  std::string name_;
  std::size_t position_ = 0;
  bool at_end_ = false;
};

class StoreDatabaseQuery : public DatabaseQuery {
 public:
  explicit StoreDatabaseQuery(StoreAccess access) : access_(std::move(access)) {}

  DatabaseInfo Information(const std::string& name) override { return access_().Information(name); }

  std::unique_ptr<RecordAdapter> Open(const std::string& name, int) override {
    // Checked before an adapter exists, because the adapter works on the record list alone. The
    // unnamed integer argument is ignored.
    if (access_().Information(name).resource) {
      throw Error(kErrHandheld,
                  "Database " + name + " is a resource database and has no record adapter");
    }
    // The adapter gets its own copy of the access function, so it does not depend on this query
    // object staying alive.
    return std::make_unique<StoreRecordAdapter>(access_, name);
  }

  std::unique_ptr<RecordAdapter> CreateRecordDatabase(const std::string& name,
                                                      const std::string& creator,
                                                      const std::string& type, int, int flags,
                                                      int version) override {
    Create(name, creator, type, flags, version, false);
    // Open's resource check is not needed here, as the database was just created with resource set
    // to false.
    return std::make_unique<StoreRecordAdapter>(access_, name);
  }

  void CreateResourceDatabase(const std::string& name, const std::string& creator,
                              const std::string& type, int, int flags, int version) override {
    Create(name, creator, type, flags, version, true);
  }

  void RemoveDatabase(const std::string& name) override { access_().Remove(name); }

  void ReplaceRecordDatabases(const std::vector<FilledRecordDatabase>& databases) override {
    access_().ReplaceTogether(databases);
  }

 private:
  void Create(const std::string& name, const std::string& creator, const std::string& type,
              int flags, int version, bool resource) {
    // The header holds both numbers in 16 bits, so only the low 16 bits are passed on: 65537 would
    // arrive as 1.
    access_().Create({name, creator, type, static_cast<std::uint16_t>(flags),
                      static_cast<std::uint16_t>(version), resource});
  }

  StoreAccess access_;
};

}  // namespace

// Does not call the access function, so a query can be made while access is still refused; the
// first operation then throws. The function must not be empty, since every operation calls it.
std::unique_ptr<DatabaseQuery> NewStoreDatabaseQuery(StoreAccess access) {
  return std::make_unique<StoreDatabaseQuery>(std::move(access));
}

}  // namespace ardeno::platform
