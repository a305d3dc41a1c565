// CreateDB: a new record database whose application info block carries the
// category labels and the field count that getnumberoffields reads back.
#include <algorithm>
#include <array>
#include <string_view>

#include "platform/error.h"
#include "utility_component/library_utility.h"

namespace ardeno::component {

namespace {

// Builds the application info block byte by byte and writes it into a newly created record
// database. The order in which the parts are appended is the layout: flags, labels, ids, preamble,
// field count, then six bytes per field and a closing run. The block is complete before the
// database is created, so a field count out of range creates nothing.
constexpr std::size_t kCategoryCount = 16;
constexpr std::size_t kCategoryLabelSize = 16;
constexpr std::array<std::string_view, 3> kCategoryLabels = {"Unfiled", "Business", "Personal"};
constexpr std::uint8_t kCategoryNameFlagsHigh = 0x00;
constexpr std::uint8_t kCategoryNameFlagsLow = 0x06;
constexpr std::uint8_t kLastUniqueId = 15;
// The bytes between the category information and the field count.
constexpr std::array<std::uint8_t, 19> kLayoutPreamble = {0, 0, 0, 0, 0, 4, 0, 0, 0, 2,
                                                          0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr std::array<std::uint8_t, 4> kLayoutAfterFieldCount = {0, 0, 0, 1};
constexpr std::array<std::uint8_t, 6> kFieldInfo = {0, 0, 0, 0, 0, 1};
constexpr std::size_t kClosingByteCount = 12;
constexpr std::uint8_t kClosingByte = 5;
constexpr int kMaxFieldCount = 255;

// Open mode 192: read and write.
constexpr int kOpenReadWrite = 0xC0;
constexpr const char* kDatabaseType = "USER";
constexpr int kDatabaseFlags = 0;
constexpr int kDatabaseVersion = 1;

void Append(Bytes& block, const auto& bytes) {
  block.insert(block.end(), bytes.begin(), bytes.end());
}

}  // namespace

// Grows with the field count: two fields give 2 * 6 + 12 = 24 bytes.
Bytes LibraryUtility::FieldInfoText(int n) {
  Bytes text;
  for (int field = 0; field < n; ++field) Append(text, kFieldInfo);
  text.insert(text.end(), kClosingByteCount, kClosingByte);
  return text;
}

Bytes LibraryUtility::ApplicationInfoBlock(std::int16_t nofields) {
  // The count is kept in one byte.
  if (nofields < 0 || nofields > kMaxFieldCount) throw Error(kErrOverflow, "Overflow");

  Bytes block = {kCategoryNameFlagsHigh, kCategoryNameFlagsLow};
  for (std::size_t category = 0; category < kCategoryCount; ++category) {
    // Zero-filled first, so short names are padded and the categories without a name get sixteen
    // zeros. A name longer than the label would be copied past its end.
    Bytes label(kCategoryLabelSize, 0);
    if (category < kCategoryLabels.size()) {
      std::copy(kCategoryLabels[category].begin(), kCategoryLabels[category].end(), label.begin());
    }
    Append(block, label);
  }
  for (std::uint8_t id = 0; id < kCategoryCount; ++id) block.push_back(id);
  block.push_back(kLastUniqueId);
  block.push_back(0);
  Append(block, kLayoutPreamble);
  // Lands at offset 2 + 256 + 16 + 2 + 19 = 295; a byte added or dropped above would move the
  // count that getnumberoffields reads back.
  block.push_back(static_cast<std::uint8_t>(nofields));
  Append(block, kLayoutAfterFieldCount);
  Append(block, FieldInfoText(nofields));
  return block;
}

bool LibraryUtility::CreateDB(const std::string& dbname, std::int16_t nofields,
                              const std::string& creatorid) {
  // Kept outside the try, so a count of 256 reaches the caller as an overflow, while a failure to
  // create or write the database becomes false.
  const Bytes block = ApplicationInfoBlock(nofields);
  try {
    const auto adapter = Databases().CreateRecordDatabase(
        dbname, creatorid, kDatabaseType, kOpenReadWrite, kDatabaseFlags, kDatabaseVersion);
    adapter->WriteAppInfoBlock(block);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace ardeno::component
