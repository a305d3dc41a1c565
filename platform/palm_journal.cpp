// Encoding and reading the change journal of a database file.
#include "platform/palm_journal.h"

#include <algorithm>
#include <array>
#include <optional>

namespace ardeno::platform {

namespace {

// Turns changes to a database file into journal bytes and reads them back. A journal starts with a
// checksummed header that ties it to one file image, followed by entries that each carry their own
// length and checksum. Header and entries are encoded separately, so entries can be added one at a
// time. Reading compares the header with the expected base first, then decodes entries in order
// and stops at the first one that is cut short or damaged. Encoder and decoder must keep the same
// field order.
constexpr std::uint8_t kMagic[4] = {'P', 'D', 'B', 'J'};
constexpr std::uint32_t kFormatVersion = 1;
// Magic 4, version 4, base size 8, base checksum 4, modification number 4 and header checksum 4
// bytes.
constexpr std::size_t kHeaderSize = 28;
// Payload length and payload checksum, 4 bytes each; the length does not count this frame.
constexpr std::size_t kEntryFrameSize = 8;

// These values are stored in journals, so renumbering them would make existing entries decode as
// something else.
enum class Kind : std::uint8_t { RecordWrite = 1, RecordSetRemoval = 2, AppInfoWrite = 3 };

// Builds the table for the reflected CRC-32, the result for each possible byte worked out bit by
// bit, so that Crc32Of can take a whole byte per step.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t value = i;
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? 0xEDB88320u ^ (value >> 1) : value >> 1;
    table[i] = value;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

std::uint32_t Crc32Of(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) crc = kCrcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void PutU32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutU64(Bytes& out, std::uint64_t value) {
  PutU32(out, static_cast<std::uint32_t>(value >> 32));
  PutU32(out, static_cast<std::uint32_t>(value));
}

// Reads big-endian numbers from a span; every read fails once past the end.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool U8(std::uint8_t& value) {
    // `at_` never passes `size_`, so this unsigned subtraction cannot wrap. A failed U8 or U32
    // moves nothing and leaves the value as it was.
    if (size_ - at_ < 1) return false;
    value = data_[at_++];
    return true;
  }
  bool U32(std::uint32_t& value) {
    if (size_ - at_ < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | data_[at_++];
    return true;
  }
  bool U64(std::uint64_t& value) {
    std::uint32_t high = 0, low = 0;
    if (!U32(high) || !U32(low)) return false;
    value = (std::uint64_t{high} << 32) | low;
    return true;
  }
  // Takes whatever is left, possibly nothing, so it has to be the last field read.
  Bytes Rest() {
    Bytes rest(data_ + at_, data_ + size_);
    at_ = size_;
    return rest;
  }
  bool AtEnd() const { return at_ == size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Gives nothing for an unknown kind or a payload too short for its fixed fields, which makes
// ReadJournal stop there.
std::optional<PalmChange> DecodeEntry(const std::uint8_t* data, std::size_t size) {
  Reader reader(data, size);
  std::uint8_t kind = 0;
  PalmChange change;
  if (!reader.U8(kind) || !reader.U32(change.time)) return std::nullopt;
  switch (static_cast<Kind>(kind)) {
    case Kind::RecordWrite: {
      RecordWrite write;
      if (!reader.U32(write.uniqueId) || !reader.U8(write.storedAttributes) ||
          !reader.U32(write.seedAfter)) {
        return std::nullopt;
      }
      // Record data has no length of its own; it runs to the end of the payload, whose length the
      // frame gives.
      write.data = reader.Rest();
      change.what = std::move(write);
      return change;
    }
    case Kind::RecordSetRemoval: {
      std::uint32_t selector = 0, category = 0;
      // This kind has a fixed size, so leftover bytes also make it invalid.
      if (!reader.U32(selector) || !reader.U32(category) || !reader.AtEnd()) return std::nullopt;
      change.what = RecordSetRemoval{static_cast<std::int32_t>(selector),
                                     static_cast<std::int32_t>(category)};
      return change;
    }
    case Kind::AppInfoWrite:
      change.what = AppInfoWrite{reader.Rest()};
      return change;
  }
  return std::nullopt;
}

}  // namespace

std::uint32_t Crc32(const Bytes& bytes) { return Crc32Of(bytes.data(), bytes.size()); }

// Size, checksum and modification number together identify the image, so a journal made for
// another state of the file is not applied to this one.
JournalBase BaseOf(const Bytes& file_image, const PalmDatabase& parsed) {
  return {file_image.size(), Crc32(file_image), parsed.header.modificationNumber};
}

Bytes EncodeJournalHeader(const JournalBase& base) {
  Bytes out(std::begin(kMagic), std::end(kMagic));
  PutU32(out, kFormatVersion);
  PutU64(out, base.size);
  PutU32(out, base.checksum);
  PutU32(out, base.modificationNumber);
  // The checksum is computed before its own bytes are appended, so it covers the first 24 bytes,
  // the same range ReadJournal checks.
  PutU32(out, Crc32(out));
  return out;
}

Bytes EncodeJournalEntry(const PalmChange& change) {
  Bytes payload;
  if (const auto* write = std::get_if<RecordWrite>(&change.what)) {
    payload.push_back(static_cast<std::uint8_t>(Kind::RecordWrite));
    PutU32(payload, change.time);
    PutU32(payload, write->uniqueId);
    payload.push_back(write->storedAttributes);
    PutU32(payload, write->seedAfter);
    payload.insert(payload.end(), write->data.begin(), write->data.end());
  } else if (const auto* removal = std::get_if<RecordSetRemoval>(&change.what)) {
    payload.push_back(static_cast<std::uint8_t>(Kind::RecordSetRemoval));
    PutU32(payload, change.time);
    PutU32(payload, static_cast<std::uint32_t>(removal->selector));
    PutU32(payload, static_cast<std::uint32_t>(removal->category));
  } else if (const auto* app_info = std::get_if<AppInfoWrite>(&change.what)) {
    payload.push_back(static_cast<std::uint8_t>(Kind::AppInfoWrite));
    PutU32(payload, change.time);
    payload.insert(payload.end(), app_info->block.begin(), app_info->block.end());
  }
  // The payload is built first because the frame in front needs its length and checksum. A record
  // write with 10 data bytes has a payload of 14 + 10 = 24 bytes and an entry of 32.
  Bytes entry;
  entry.reserve(kEntryFrameSize + payload.size());
  PutU32(entry, static_cast<std::uint32_t>(payload.size()));
  PutU32(entry, Crc32(payload));
  entry.insert(entry.end(), payload.begin(), payload.end());
  return entry;
}

JournalContents ReadJournal(const Bytes& journal, const JournalBase& base) {
  JournalContents contents;
  if (journal.size() < kHeaderSize ||
      !std::equal(std::begin(kMagic), std::end(kMagic), journal.begin())) {
    return contents;
  }
  // The size test above guarantees these 24 bytes, exactly what the five reads take, so their
  // results need no check.
  Reader header(journal.data() + 4, kHeaderSize - 4);
  std::uint32_t version = 0, header_checksum = 0;
  JournalBase recorded;
  header.U32(version);
  header.U64(recorded.size);
  header.U32(recorded.checksum);
  header.U32(recorded.modificationNumber);
  header.U32(header_checksum);
  if (version != kFormatVersion || header_checksum != Crc32Of(journal.data(), kHeaderSize - 4) ||
      recorded != base) {
    return contents;
  }
  // From here on the journal matches the base, even if no entry turns out to be intact.
  contents.belongsToBase = true;
  std::size_t at = kHeaderSize;
  while (journal.size() - at >= kEntryFrameSize) {
    Reader frame(journal.data() + at, kEntryFrameSize);
    std::uint32_t length = 0, checksum = 0;
    frame.U32(length);
    frame.U32(checksum);
    const std::uint8_t* payload = journal.data() + at + kEntryFrameSize;
    // The length is compared with the bytes left before the checksum runs, so a damaged length
    // cannot make it read past the journal's end.
    if (journal.size() - at - kEntryFrameSize < length || Crc32Of(payload, length) != checksum) {
      break;
    }
    std::optional<PalmChange> change = DecodeEntry(payload, length);
    // Entries after a bad one are dropped too, since its length can no longer be relied on to find
    // the next.
    if (!change) break;
    contents.changes.push_back(std::move(*change));
    at += kEntryFrameSize + length;
  }
  // The end of the last intact entry: 28 when there is none, 60 after a single 32-byte entry.
  // Bytes beyond it were not decoded into changes.
  contents.validLength = at;
  return contents;
}

}  // namespace ardeno::platform
