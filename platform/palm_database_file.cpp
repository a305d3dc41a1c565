// Reading and writing the Palm database file layout.
#include "platform/palm_database_file.h"

#include <ctime>
#include <unordered_set>

#include "platform/error.h"

namespace ardeno::platform {

namespace {

// Converts between a PalmDatabase and its file image: a fixed header, a list of entries with
// offsets, then the data blocks, with numbers stored high byte first. Parsing reads the header,
// registers the block offsets with a BlockLayout in file order, and then cuts out the blocks,
// since a block's length is known only from where the next begins. Serializing works the other
// way: it assigns offsets from the block sizes while writing the header and list, then appends the
// data in that same order. Record and resource databases share this path and differ in the shape
// of their entries.
constexpr std::size_t kHeaderSize = 78;
constexpr std::size_t kRecordEntrySize = 8;
constexpr std::size_t kResourceEntrySize = 10;
constexpr std::size_t kPadSize = 2;

// Does no bounds check, so callers must first make sure that four bytes from `at` lie within the
// image. The bytes 00 00 01 02 give 258.
std::uint32_t ReadU32(const Bytes& image, std::size_t at) {
  return (std::uint32_t{image[at]} << 24) | (std::uint32_t{image[at + 1]} << 16) |
         (std::uint32_t{image[at + 2]} << 8) | std::uint32_t{image[at + 3]};
}

std::uint16_t ReadU16(const Bytes& image, std::size_t at) {
  return static_cast<std::uint16_t>((image[at] << 8) | image[at + 1]);
}

std::string ReadChars(const Bytes& image, std::size_t at, std::size_t count) {
  return std::string(image.begin() + static_cast<std::ptrdiff_t>(at),
                     image.begin() + static_cast<std::ptrdiff_t>(at + count));
}

void PutU32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

void PutU16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

// Writes exactly `width` bytes: the text cut or zero-filled.
void PutChars(Bytes& out, const std::string& text, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
  }
}

[[noreturn]] void Malformed(const std::string& origin, const std::string& why) {
  throw Error(kErrHandheld, origin + " is not a valid Palm database file: " + why);
}

// Where each block of the file begins, in the order the format lays them out:
// application info, sort info, then the records or resources in list order.
// Blocks may share an offset (empty blocks), but never run backwards, so each
// block ends where the next one begins and the last one at the end of the file.
class BlockLayout {
 public:
  // Starting last_ at the end of the entry list keeps the first block from overlapping the header
  // or the list.
  BlockLayout(const std::string& origin, std::size_t data_start, std::size_t end)
      : origin_(origin), end_(end), last_(data_start) {}

  // Adds a block in layout order; returns its number.
  std::size_t Add(std::uint32_t start, const std::string& what) {
    // An offset equal to the end of the file is accepted; it marks an empty block at the very end.
    if (start > end_) {
      Malformed(origin_, what + " offset " + std::to_string(start) + " lies past the end of the file");
    }
    if (start < last_) {
      Malformed(origin_, what + " offset " + std::to_string(start) + " lies before " + last_what_ +
                             " (" + std::to_string(last_) + ")");
    }
    last_ = start;
    last_what_ = what;
    starts_.push_back(start);
    return starts_.size() - 1;
  }

  // Call this only after the last Add, because the end of a block is the start of the one after
  // it. Starts of 100, 100 and 140 in a file of 150 bytes give blocks of 0, 40 and 10 bytes.
  Bytes Slice(const Bytes& image, std::size_t block) const {
    const std::size_t stop = block + 1 < starts_.size() ? starts_[block + 1] : end_;
    return Bytes(image.begin() + starts_[block], image.begin() + static_cast<std::ptrdiff_t>(stop));
  }

 private:
  std::string origin_;
  std::size_t end_;
  std::size_t last_;
  std::string last_what_ = "the end of the record list";
  std::vector<std::size_t> starts_;
};

}  // namespace

PalmDatabase ParsePalmDatabase(const Bytes& image, const std::string& origin) {
  if (image.size() < kHeaderSize) Malformed(origin, "shorter than the 78-byte header");
  PalmDatabase database;
  PalmHeader& header = database.header;
  const std::string raw_name = ReadChars(image, 0, 32);
  const std::size_t name_end = raw_name.find('\0');
  // The closing zero must lie within the 32 bytes, so a name has at most 31 characters.
  if (name_end == std::string::npos) Malformed(origin, "the database name has no closing zero byte");
  if (name_end == 0) Malformed(origin, "the database name is empty");
  header.name = raw_name.substr(0, name_end);
  header.attributes = ReadU16(image, 32);
  header.version = ReadU16(image, 34);
  header.created = ReadU32(image, 36);
  header.modified = ReadU32(image, 40);
  header.backedUp = ReadU32(image, 44);
  header.modificationNumber = ReadU32(image, 48);
  const std::uint32_t app_info_offset = ReadU32(image, 52);
  const std::uint32_t sort_info_offset = ReadU32(image, 56);
  header.type = ReadChars(image, 60, 4);
  header.creator = ReadChars(image, 64, 4);
  header.uniqueIdSeed = ReadU32(image, 68);
  const std::size_t count = ReadU16(image, 76);

  const bool resource = database.IsResourceDatabase();
  const std::size_t entry_size = resource ? kResourceEntrySize : kRecordEntrySize;
  // Three records end the list at 78 + 3 * 8 = 102, two resources at 78 + 2 * 10 = 98. This must
  // be checked against the image size before the entries are read.
  const std::size_t list_end = kHeaderSize + count * entry_size;
  if (list_end > image.size()) Malformed(origin, "the record list runs past the end");

  BlockLayout layout(origin, list_end, image.size());
  // An offset of 0 means that there is no such block. The 0 then stored as block number is a mere
  // filler, and the slicing below tests the offset again before using it.
  const std::size_t app_info =
      app_info_offset != 0 ? layout.Add(app_info_offset, "the application info block") : 0;
  const std::size_t sort_info =
      sort_info_offset != 0 ? layout.Add(sort_info_offset, "the sort info block") : 0;
  const std::string item = resource ? "resource " : "record ";
  std::vector<std::size_t> blocks(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = kHeaderSize + i * entry_size;
    // A resource entry holds a four-byte type, a two-byte id and then the offset; a record entry
    // begins with the offset.
    blocks[i] = layout.Add(ReadU32(image, resource ? entry + 6 : entry), item + std::to_string(i));
  }

  if (app_info_offset != 0) database.appInfo = layout.Slice(image, app_info);
  if (sort_info_offset != 0) database.sortInfo = layout.Slice(image, sort_info);
  std::unordered_set<std::uint32_t> unique_ids;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = kHeaderSize + i * entry_size;
    if (resource) {
      database.resources.push_back(
          {ReadChars(image, entry, 4), ReadU16(image, entry + 4), layout.Slice(image, blocks[i])});
    } else {
      // The four bytes after the offset are one attribute byte and a three-byte id, and the mask
      // drops the attributes: 40 00 00 07 is id 7 with attributes 0x40.
      const std::uint32_t unique_id = ReadU32(image, entry + 4) & kMaxUniqueId;
      // Ids are what the sync matches records by; two records under one id
      // would be taken for one.
      if (!unique_ids.insert(unique_id).second) {
        Malformed(origin, "record " + std::to_string(i) + " repeats the unique id " +
                              std::to_string(unique_id));
      }
      database.records.push_back({unique_id, image[entry + 4], layout.Slice(image, blocks[i])});
    }
  }
  return database;
}

Bytes SerializePalmDatabase(const PalmDatabase& database) {
  const bool resource = database.IsResourceDatabase();
  const std::size_t count = resource ? database.resources.size() : database.records.size();
  // The header stores the count in 16 bits, so a larger one would be cut and the list misread.
  if (count > 0xFFFF) {
    throw Error(kErrHandheld,
                "Database " + database.header.name + " holds more than 65535 records");
  }
  // Two records without other blocks put the first data byte at 78 + 2 * 8 + 2 = 96.
  const std::size_t data_start =
      kHeaderSize + count * (resource ? kResourceEntrySize : kRecordEntrySize) + kPadSize;
  std::size_t offset = data_start;
  // Hands out the next free offset and moves on by the block's size. Calls must come in the order
  // in which the data is appended below: application info, sort info, then the items. From 96,
  // blocks of 10 and 20 bytes start at 96 and 106, and the next at 126.
  auto take = [&offset](std::size_t size) {
    if (offset > 0xFFFFFFFFu) throw Error(kErrHandheld, "Database file would exceed 4 GiB");
    const auto start = static_cast<std::uint32_t>(offset);
    offset += size;
    return start;
  };
  // An empty block is written as offset 0, so it reads back as absent, which gives the same empty
  // bytes.
  const std::uint32_t app_info_offset =
      database.appInfo.empty() ? 0 : take(database.appInfo.size());
  const std::uint32_t sort_info_offset =
      database.sortInfo.empty() ? 0 : take(database.sortInfo.size());

  Bytes out;
  const PalmHeader& header = database.header;
  PutChars(out, header.name, 32);
  // At this point the output is just the 32-byte name field, so its last byte is the closing zero
  // the parser insists on; a longer name is cut to 31 characters.
  out.back() = 0;
  PutU16(out, header.attributes);
  PutU16(out, header.version);
  PutU32(out, header.created);
  PutU32(out, header.modified);
  PutU32(out, header.backedUp);
  PutU32(out, header.modificationNumber);
  PutU32(out, app_info_offset);
  PutU32(out, sort_info_offset);
  PutChars(out, header.type, 4);
  PutChars(out, header.creator, 4);
  PutU32(out, header.uniqueIdSeed);
  PutU32(out, 0);  // no further record list
  PutU16(out, static_cast<std::uint16_t>(count));

  if (resource) {
    for (const PalmResource& item : database.resources) {
      PutChars(out, item.type, 4);
      PutU16(out, item.id);
      PutU32(out, take(item.data.size()));
    }
  } else {
    for (const PalmRecord& record : database.records) {
      PutU32(out, take(record.data.size()));
      out.push_back(record.storedAttributes);
      // The id goes out as its low 24 bits, high byte first: 0x012345 becomes 01 23 45.
      out.push_back(static_cast<std::uint8_t>(record.uniqueId >> 16));
      out.push_back(static_cast<std::uint8_t>(record.uniqueId >> 8));
      out.push_back(static_cast<std::uint8_t>(record.uniqueId));
    }
  }
  // These bytes are already counted in data_start; leaving them out would shift the data against
  // the offsets written above.
  out.insert(out.end(), kPadSize, 0);
  // All blocks have been taken by now, so offset equals the size of the finished file.
  out.reserve(offset);
  out.insert(out.end(), database.appInfo.begin(), database.appInfo.end());
  out.insert(out.end(), database.sortInfo.begin(), database.sortInfo.end());
  if (resource) {
    for (const PalmResource& item : database.resources) {
      out.insert(out.end(), item.data.begin(), item.data.end());
    }
  } else {
    for (const PalmRecord& record : database.records) {
      out.insert(out.end(), record.data.begin(), record.data.end());
    }
  }
  return out;
}

std::uint32_t PalmNow() {
  // The sum is formed in 64 bits and then cut to the 32 bits of the header's date fields.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::time(nullptr)) +
                                    kPalmEpochOffset);
}

}  // namespace ardeno::platform
