// Damaged database files: each kind of damage is refused with the file's name
// and what is wrong, and the rest of the folder stays usable.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/error.h"
#include "platform/palm_database_file.h"
#include "platform/palm_file_io.h"
#include "platform/palm_store.h"
#include "tests/support/handheld_fixture.h"

namespace ardeno::platform {
namespace {

namespace fs = std::filesystem;

// Offsets in the file layout that the damage is done at.
constexpr std::size_t kAppInfoOffset = 52;
constexpr std::size_t kSortInfoOffset = 56;
// The count takes two bytes, high byte first, so the damage below sets its low byte at 77: 200
// entries of eight bytes would end at 78 + 1600 = 1678, far beyond the 120-byte image.
constexpr std::size_t kRecordCount = 76;
constexpr std::size_t kRecordList = 78;
// An entry is four bytes of data offset, one of attributes and three of unique id, so the lowest
// byte of an id lies 7 bytes into it.
constexpr std::size_t kRecordEntry = 8;

// Stores the value high byte first: i = 0 shifts by 24 and i = 3 by 0, so 104 becomes 00 00 00 68.
// The range is not checked here, so at + 3 must lie within the image.
void PutU32(Bytes& image, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// The upper bytes are widened to unsigned 32 bits before the shift; a bare byte would turn into a
// signed int, and 0x80 or more shifted by 24 would reach its sign bit.
std::uint32_t GetU32(const Bytes& image, std::size_t at) {
  return std::uint32_t{image[at]} << 24 | std::uint32_t{image[at + 1]} << 16 |
         std::uint32_t{image[at + 2]} << 8 | image[at + 3];
}

// Index 3 gives 78 + 24 = 102, the first byte after a list of three records; the pad case below
// relies on that.
std::size_t RecordOffsetAt(std::size_t index) { return kRecordList + index * kRecordEntry; }

// A sound image: an application info block and three records of four bytes.
Bytes SoundImage(const std::string& name) {
  PalmDatabase database;
  database.header.name = name;
  database.header.type = "DATA";
  database.header.creator = "Tqvs";
  database.header.uniqueIdSeed = 4;
  database.appInfo = {1, 2, 3, 4};
  for (std::uint32_t id = 1; id <= 3; ++id) {
    // The digit differs per record, so a check on the data also shows that the right record was
    // found.
    database.records.push_back({id, kRecordDirty, {'r', static_cast<std::uint8_t>('0' + id), 0, 0}});
  }
  return SerializePalmDatabase(database);
}

TEST(PalmDamagedFileTest, EachKindOfDamageIsRefusedByNameAndTheRestStaysUsable) {
  const struct {
    const char* damage;
    std::function<void(Bytes&)> apply;
    const char* reason;
  } cases[] = {
      {"shorter than the header", [](Bytes& image) { image.resize(40); },
       "shorter than the 78-byte header"},
      {"name without its zero byte",
       [](Bytes& image) { std::fill(image.begin(), image.begin() + 32, 'N'); },
       "the database name has no closing zero byte"},
      {"empty name", [](Bytes& image) { image[0] = 0; }, "the database name is empty"},
      {"record list past the end", [](Bytes& image) { image[kRecordCount + 1] = 200; },
       "the record list runs past the end"},
      {"records out of order",
       [](Bytes& image) {
         // The first two offsets trade places, 108 and 112 becoming 112 and 108. The order then
         // breaks at record 1, counting from 0, and the message has to name that one.
         const std::uint32_t first = GetU32(image, RecordOffsetAt(0));
         PutU32(image, RecordOffsetAt(0), GetU32(image, RecordOffsetAt(1)));
         PutU32(image, RecordOffsetAt(1), first);
       },
       "record 1 offset"},
      {"records overlapping",
       [](Bytes& image) {
         // Gives record 2 the offset 110, two bytes before record 1 starts at 112.
         PutU32(image, RecordOffsetAt(2), GetU32(image, RecordOffsetAt(1)) - 2);
       },
       "record 2 offset"},
      {"record past the end",
       [](Bytes& image) {
         PutU32(image, RecordOffsetAt(2), static_cast<std::uint32_t>(image.size() + 1));
       },
       "lies past the end of the file"},
      {"application info inside the records",
       [](Bytes& image) { PutU32(image, kAppInfoOffset, GetU32(image, RecordOffsetAt(1))); },
       "record 0 offset"},
      {"application info inside the record list",
       [](Bytes& image) { PutU32(image, kAppInfoOffset, kRecordList + 4); },
       "lies before the end of the record list"},
      {"sort info before the application info",
       [](Bytes& image) { PutU32(image, kSortInfoOffset, GetU32(image, kAppInfoOffset) - 1); },
       "the sort info block offset"},
      {"every record under one unique id",
       [](Bytes& image) {
         // The ids 1 to 3 have zero upper bytes, so a 9 in the lowest byte makes the whole id 9.
         // Record 1 is the first that repeats it.
         for (std::size_t i = 0; i < 3; ++i) image[RecordOffsetAt(i) + 7] = 9;
       },
       "record 1 repeats the unique id 9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    // A folder of its own for each case keeps the file count at the end at two.
    testing::TemporaryHandheld handheld;
    PalmStore store(handheld.path());
    store.Create({"Sound", "Tqvs", "DATA", 0, 1, false});
    store.WriteRecord("Sound", 0, 0, kRecordDirty, {'o', 'k'});
    Bytes image = SoundImage("Broken");
    c.apply(image);
    const fs::path broken = handheld.path() / "Broken.pdb";
    ReplaceFileAtomically(broken, image);
    const Bytes before = ReadFileBytes(broken);

    try {
      store.Load("Broken");
      ADD_FAILURE() << "the damaged file was read";
    } catch (const Error& error) {
      EXPECT_EQ(error.number(), kErrHandheld);
      const std::string text = error.what();
      EXPECT_NE(text.find(broken.string()), std::string::npos) << text;
      EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
    // Writing has to fail as well, since a write that went ahead would replace the bytes a repair
    // could still use.
    EXPECT_THROW(store.WriteRecord("Broken", 0, 0, 0, {1}), Error);
    EXPECT_EQ(ReadFileBytes(broken), before) << "a damaged file is left as it is";

    store.WriteRecord("Sound", 0, 0, 0, {'t', 'o', 'o'});
    EXPECT_EQ(store.Load("Sound")->database().records.size(), 2u);
    // The damaged file still counts as a database file; being unreadable does not hide it.
    EXPECT_EQ(store.DatabaseFiles().size(), 2u);
  }
}

TEST(PalmDamagedFileTest, SoundLayoutsAreStillRead) {
  const struct {
    const char* layout;
    std::function<void(Bytes&)> apply;
  } cases[] = {
      {"as written", [](Bytes&) {}},
      {"empty records sharing an offset",
       [](Bytes& image) { PutU32(image, RecordOffsetAt(1), GetU32(image, RecordOffsetAt(2))); }},
      {"no pad bytes before the blocks", [](Bytes& image) {
         // Bytes 102 and 103 are the two pad bytes between the record list and the application
         // info block.
         const std::size_t pad = RecordOffsetAt(3);
         image.erase(image.begin() + static_cast<std::ptrdiff_t>(pad),
                     image.begin() + static_cast<std::ptrdiff_t>(pad + 2));
         // What followed the pad has moved down by two, so the block goes from 104 to 102 and the
         // records from 108, 112 and 116 to 106, 110 and 114.
         PutU32(image, kAppInfoOffset, GetU32(image, kAppInfoOffset) - 2);
         for (std::size_t i = 0; i < 3; ++i) {
           PutU32(image, RecordOffsetAt(i), GetU32(image, RecordOffsetAt(i)) - 2);
         }
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    Bytes image = SoundImage("Fine");
    c.apply(image);
    const PalmDatabase database = ParsePalmDatabase(image, "Fine.pdb");
    EXPECT_EQ(database.header.name, "Fine");
    EXPECT_EQ(database.appInfo, (Bytes{1, 2, 3, 4}));
    ASSERT_EQ(database.records.size(), 3u);
    // The last record keeps its four bytes in all three layouts. With a shared offset, record 1
    // moves to 116 and becomes empty, while record 0 grows to the eight bytes from 108.
    EXPECT_EQ(database.records[2].data, (Bytes{'r', '3', 0, 0}));
  }
}

}  // namespace
}  // namespace ardeno::platform
