// The Palm database file layout: a 78-byte header, the record or resource list,
// two pad bytes, the application info block, the sort info block and the
// records, all big-endian. Record databases (.pdb) and resource databases (.prc).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sync_suite.h"

namespace ardeno::platform {

// Header attribute bit that marks a resource database.
inline constexpr std::uint16_t kResourceDatabase = 0x0001;
// Seconds from 1 January 1904 to 1 January 1970, the offset of the header's dates.
inline constexpr std::uint32_t kPalmEpochOffset = 2082844800u;
// Database names fill at most 31 bytes of the 32-byte field.
inline constexpr std::size_t kMaxDatabaseNameBytes = 31;
// Unique ids are 24-bit.
inline constexpr std::uint32_t kMaxUniqueId = 0x00FFFFFFu;
// The most bytes one record (or application info block) of a handheld holds.
inline constexpr std::size_t kMaxRecordBytes = 65535;

struct PalmRecord {
  std::uint32_t uniqueId = 0;
  std::uint8_t storedAttributes = 0;  // flags in the high nibble, category in the low one
  Bytes data;
};

struct PalmResource {
  std::string type;  // four bytes
  std::uint16_t id = 0;
  Bytes data;
};

struct PalmHeader {
  std::string name;  // Windows-1252 bytes, without the terminating zero
  std::uint16_t attributes = 0;
  std::uint16_t version = 0;
  std::uint32_t created = 0;
  std::uint32_t modified = 0;
  std::uint32_t backedUp = 0;
  std::uint32_t modificationNumber = 0;
  std::string type;     // four bytes
  std::string creator;  // four bytes
  std::uint32_t uniqueIdSeed = 0;
};

struct PalmDatabase {
  PalmHeader header;
  Bytes appInfo;  // empty: the database has none
  Bytes sortInfo;
  std::vector<PalmRecord> records;
  std::vector<PalmResource> resources;

  bool IsResourceDatabase() const { return (header.attributes & kResourceDatabase) != 0; }
};

// Reads a whole file image; `origin` names it in the error. Throws ardeno::Error
// (kErrHandheld) when the image is not a well-formed database.
PalmDatabase ParsePalmDatabase(const Bytes& image, const std::string& origin);
Bytes SerializePalmDatabase(const PalmDatabase& database);

// The current time as the header's dates count it.
std::uint32_t PalmNow();

}  // namespace ardeno::platform
