// The changes a record adapter makes to a database, as values: worked out once
// against the current state (which assigns new unique ids), then applied, and
// applied again in the same way when a journal is replayed.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>

#include "platform/palm_database_file.h"

namespace ardeno::platform {

struct RecordWrite {
  std::uint32_t uniqueId = 0;
  std::uint8_t storedAttributes = 0;
  std::uint32_t seedAfter = 0;  // the header's unique-id seed once the write is done
  Bytes data;
};

struct RecordSetRemoval {
  std::int32_t selector = 0;
  std::int32_t category = 0;
};

struct AppInfoWrite {
  Bytes block;
};

struct PalmChange {
  std::uint32_t time = 0;  // the header's modification date afterwards
  std::variant<RecordWrite, RecordSetRemoval, AppInfoWrite> what;
};

inline constexpr std::int32_t kRemoveAllRecords = 0;
inline constexpr std::int32_t kPurgeDeletedRecords = 1;
inline constexpr std::int32_t kAllCategories = 255;

// A database with its records indexed by unique id.
class IndexedDatabase {
 public:
  explicit IndexedDatabase(PalmDatabase database);

  const PalmDatabase& database() const { return database_; }
  const PalmRecord* Find(std::uint32_t uniqueId) const;

  // Throws ardeno::Error (kErrHandheld) for an id that names no record, when
  // the 24-bit ids are used up, or for an unknown selector.
  PalmChange PrepareRecordWrite(std::uint32_t uniqueId, std::uint8_t category,
                                std::uint8_t attributes, const Bytes& bytes) const;
  PalmChange PrepareRecordSetRemoval(int selector, int category) const;
  PalmChange PrepareAppInfoWrite(const Bytes& block) const;

  void Apply(const PalmChange& change);

 private:
  void Reindex();

  PalmDatabase database_;
  std::unordered_map<std::uint32_t, std::size_t> positions_;
  std::uint32_t highest_id_ = 0;
};

}  // namespace ardeno::platform
