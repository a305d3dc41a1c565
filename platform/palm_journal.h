// The change journal kept beside a database file. It starts with a header that
// names the exact file it belongs to (size, checksum, modification number) and
// holds one entry per change, each with its length and checksum, so that a
// torn tail is recognised and dropped and a journal left over from an older
// file is never applied to a newer one.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/palm_database_change.h"

namespace ardeno::platform {

std::uint32_t Crc32(const Bytes& bytes);

// The database file a journal continues.
struct JournalBase {
  std::uint64_t size = 0;
  std::uint32_t checksum = 0;
  std::uint32_t modificationNumber = 0;

  bool operator==(const JournalBase&) const = default;
};

JournalBase BaseOf(const Bytes& file_image, const PalmDatabase& parsed);

Bytes EncodeJournalHeader(const JournalBase& base);
Bytes EncodeJournalEntry(const PalmChange& change);

struct JournalContents {
  bool belongsToBase = false;  // false: the journal is stale and must be dropped
  std::vector<PalmChange> changes;
  std::size_t validLength = 0;  // bytes up to the end of the last whole entry
};

JournalContents ReadJournal(const Bytes& journal, const JournalBase& base);

}  // namespace ardeno::platform
