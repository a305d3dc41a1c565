// Working out and applying the changes of a record database.
#include "platform/palm_database_change.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/text_encoding.h"

namespace ardeno::platform {

namespace {

// Changes to a database run in two steps: a Prepare method checks the request against the current
// state and returns a PalmChange, and Apply carries that value out. The Prepare methods are const,
// so a refused request leaves the database as it was. New ids, the seed and the time are fixed in
// the change itself, which lets a replay from the same starting state give the same result.
// Lookups go through an index from unique id to position, which Apply keeps in step with the
// record list.
constexpr std::uint8_t kFlagBits = 0xF0;
constexpr std::uint8_t kCategoryBits = 0x0F;

std::string Named(const PalmDatabase& database) {
  return "Database " + Cp1252ToUtf8(database.header.name);
}

// A handheld keeps each record in one memory chunk; a bigger one would be cut
// or refused there, so it is refused here, before anything is written.
void RefuseOversized(const PalmDatabase& database, const char* what, const Bytes& bytes) {
  if (bytes.size() > kMaxRecordBytes) {
    throw Error(kErrHandheld, Named(database) + ": a " + what + " of " +
                                  std::to_string(bytes.size()) +
                                  " bytes is refused; a handheld record holds at most " +
                                  std::to_string(kMaxRecordBytes) + " bytes");
  }
}

}  // namespace

IndexedDatabase::IndexedDatabase(PalmDatabase database) : database_(std::move(database)) {
  Reindex();
}

// highest_id_ is raised here but never lowered, so the id of a removed record is not handed out
// again by this object even if the seed lags behind.
void IndexedDatabase::Reindex() {
  positions_.clear();
  positions_.reserve(database_.records.size());
  for (std::size_t i = 0; i < database_.records.size(); ++i) {
    const std::uint32_t id = database_.records[i].uniqueId;
    positions_.emplace(id, i);
    highest_id_ = std::max(highest_id_, id);
  }
}

// The pointer leads into the record vector, so an Apply that adds or removes records can leave it
// dangling.
const PalmRecord* IndexedDatabase::Find(std::uint32_t uniqueId) const {
  const auto found = positions_.find(uniqueId);
  return found == positions_.end() ? nullptr : &database_.records[found->second];
}

PalmChange IndexedDatabase::PrepareRecordWrite(std::uint32_t uniqueId, std::uint8_t category,
                                               std::uint8_t attributes, const Bytes& bytes) const {
  RefuseOversized(database_, "record", bytes);
  RecordWrite write;
  // The upper four bits come from the attributes and the lower four from the category: attributes
  // 0x4F with category 2 are stored as 0x42.
  write.storedAttributes =
      static_cast<std::uint8_t>((attributes & kFlagBits) | (category & kCategoryBits));
  write.data = bytes;
  write.seedAfter = database_.header.uniqueIdSeed;
  // Id 0 asks for a new record; another id must name one that is present, and overwriting it
  // leaves the seed as it is.
  if (uniqueId != 0) {
    if (Find(uniqueId) == nullptr || uniqueId > kMaxUniqueId) {
      throw Error(kErrHandheld,
                  Named(database_) + " has no record with unique id " + std::to_string(uniqueId));
    }
    write.uniqueId = uniqueId;
  } else {
    if (database_.records.size() >= 0xFFFF) {
      throw Error(kErrHandheld, Named(database_) + " is full: a database holds 65535 records");
    }
    // Ids are never reused in a file: past both the seed and every id present.
    const std::uint32_t fresh =
        std::max({database_.header.uniqueIdSeed, highest_id_ + 1, std::uint32_t{1}});
    if (fresh > kMaxUniqueId) {
      throw Error(kErrHandheld, Named(database_) + " has used up its record unique ids");
    }
    // With a seed of 5 and a highest id of 9, the new record gets 10 and the seed becomes 11.
    write.uniqueId = fresh;
    write.seedAfter = fresh + 1;
  }
  return {PalmNow(), std::move(write)};
}

PalmChange IndexedDatabase::PrepareRecordSetRemoval(int selector, int category) const {
  // Apply treats a selector other than kRemoveAllRecords as a purge, so unknown values have to be
  // stopped here.
  if (selector != kRemoveAllRecords && selector != kPurgeDeletedRecords) {
    throw Error(kErrHandheld,
                Named(database_) + ": unknown record set selector " + std::to_string(selector));
  }
  return {PalmNow(), RecordSetRemoval{selector, category}};
}

PalmChange IndexedDatabase::PrepareAppInfoWrite(const Bytes& block) const {
  RefuseOversized(database_, "application info block", block);
  return {PalmNow(), AppInfoWrite{block}};
}

void IndexedDatabase::Apply(const PalmChange& change) {
  if (const auto* write = std::get_if<RecordWrite>(&change.what)) {
    const auto found = positions_.find(write->uniqueId);
    if (found != positions_.end()) {
      PalmRecord& record = database_.records[found->second];
      record.storedAttributes = write->storedAttributes;
      record.data = write->data;
    } else {
      // The index entry is made before the push, while the size of the list is still the position
      // the new record will take.
      positions_.emplace(write->uniqueId, database_.records.size());
      database_.records.push_back({write->uniqueId, write->storedAttributes, write->data});
      highest_id_ = std::max(highest_id_, write->uniqueId);
    }
    database_.header.uniqueIdSeed = std::max(database_.header.uniqueIdSeed, write->seedAfter);
  } else if (const auto* removal = std::get_if<RecordSetRemoval>(&change.what)) {
    // Both tests must hold: kRemoveAllRecords with category 3 removes just the records whose lower
    // four bits are 3, and a purge spares those without the deleted bit.
    std::erase_if(database_.records, [removal](const PalmRecord& record) {
      const bool in_category = removal->category == kAllCategories ||
                               (record.storedAttributes & kCategoryBits) == removal->category;
      const bool selected =
          removal->selector == kRemoveAllRecords || (record.storedAttributes & kRecordDeleted) != 0;
      return in_category && selected;
    });
    // Erasing moves later records forward, so the old positions no longer hold.
    Reindex();
  } else if (const auto* app_info = std::get_if<AppInfoWrite>(&change.what)) {
    database_.appInfo = app_info->block;
  }
  database_.header.modified = change.time;
  ++database_.header.modificationNumber;
}

}  // namespace ardeno::platform
