// The database files against an independent reader and writer of the format,
// Debian's libpalm-perl (Palm::PDB with the Palm::Raw handler).
#include <gtest/gtest.h>

#include <fstream>

#include "platform/palm_store.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/process_runner.h"

namespace ardeno::platform {
namespace {

namespace fs = std::filesystem;

// Prints the header, the application info block and each record (id, the
// flags Delete/Dirty/Busy/Secret as letters, category, data in hex).
constexpr const char* kPerlReader = R"perl(
use strict; use Palm::PDB; use Palm::Raw;
my $pdb = Palm::PDB->new; $pdb->Load($ARGV[0]);
printf "%s|%s|%s|%d\n", $pdb->{name}, $pdb->{type}, $pdb->{creator}, $pdb->{version};
print "appinfo ", unpack("H*", $pdb->{appinfo} // ""), "\n";
for my $r (@{$pdb->{records}}) {
  my $a = $r->{attributes};
  printf "%d %s%s%s%s %s %s\n", $r->{id}, ($a->{Delete} ? "D" : "-"), ($a->{Dirty} ? "d" : "-"),
    ($a->{Busy} ? "b" : "-"), ($a->{Secret} ? "s" : "-"),
    (defined $r->{category} ? $r->{category} : "none"), unpack("H*", $r->{data});
}
)perl";

// The raw string hands the backslash escapes to Perl unchanged, and Perl turns them into bytes.
// The ids are deliberately out of order, with the highest one first, and the last record has no
// category.
constexpr const char* kPerlWriter = R"perl(
use strict; use Palm::PDB; use Palm::Raw;
my $pdb = Palm::Raw->new;
$pdb->{name} = "Personalization-Tqvs"; $pdb->{type} = "DATA"; $pdb->{creator} = "Tqvs";
$pdb->{version} = 3;
$pdb->{appinfo} = "\x00\x06Unfiled\x00\xff";
push @{$pdb->{records}}, { id => 0x123456, category => 5, attributes => { Dirty => 1 },
                           data => "USER\x00P042\x00" };
push @{$pdb->{records}}, { id => 7, category => 0, attributes => { Secret => 1 },
                           data => "LANG\x00en\x00" };
push @{$pdb->{records}}, { id => 8, attributes => { Delete => 1, Dirty => 1 }, data => "x" };
$pdb->Write($ARGV[0]) or die "write failed";
)perl";

// Runs a script with the database path as its first argument and returns what it printed. A failed
// run is recorded as a test failure with Perl's error text, but the output is still returned, so
// the caller's own comparison runs too.
std::string RunPerl(const char* script, const fs::path& database) {
  const testing::TemporaryHandheld scratch;
  const fs::path file = scratch.path() / "script.pl";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // script before Perl opens it.
  std::ofstream(file) << script;
  const testing::ProcessResult run =
      testing::RunProcess({"/usr/bin/perl", file.string(), database.string()});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  return run.out;
}

TEST(PalmInteropTest, DatabaseWrittenHereReadsBackInPalmPdb) {
  testing::TemporaryHandheld handheld;
  PalmStore store(handheld.path());
  store.Create({"Session-Tqvs", "Tqvs", "DATA", 0, 1, false});
  // These four bytes come back as the hex text 00065500, the U being 55.
  store.WriteAppInfoBlock("Session-Tqvs", {0x00, 0x06, 'U', 0x00});
  const std::uint32_t a = store.WriteRecord("Session-Tqvs", 0, 3, kRecordDirty, {'S', 0, '1', 0});
  // An empty record has to survive as well; the reader prints no hex for it, so its expected line
  // ends in a space.
  const std::uint32_t b = store.WriteRecord("Session-Tqvs", 0, 0, kRecordSecret, {});
  const std::uint32_t c =
      store.WriteRecord("Session-Tqvs", 0, 0, kRecordDeleted | kRecordDirty, {0xFF});
  const std::uint32_t d = store.WriteRecord("Session-Tqvs", 0, 15, kRecordBusy, {1, 2});
  // Folds the journal into the .pdb file. Perl is given that file alone, so without this step it
  // would miss changes still held in the journal.
  store.Settle();

  // Palm::PDB gives no category for deleted or busy records: their low nibble means something else
  // to it.
  EXPECT_EQ(RunPerl(kPerlReader, handheld.path() / "Session-Tqvs.pdb"),
            "Session-Tqvs|DATA|Tqvs|1\n"
            "appinfo 00065500\n" +
                std::to_string(a) + " -d-- 3 53003100\n" + std::to_string(b) + " ---s 0 \n" +
                std::to_string(c) + " Dd-- none ff\n" + std::to_string(d) + " --b- none 0102\n");
}

TEST(PalmInteropTest, DatabaseWrittenByPalmPdbReadsBackUnchanged) {
  testing::TemporaryHandheld handheld;
  RunPerl(kPerlWriter, handheld.path() / "Personalization-Tqvs.pdb");

  PalmStore store(handheld.path());
  const DatabaseInfo info = store.Information("Personalization-Tqvs");
  EXPECT_EQ(info.name, "Personalization-Tqvs");
  EXPECT_EQ(info.type, "DATA");
  EXPECT_EQ(info.creator, "Tqvs");
  // The deleted record counts too: it stays in the file with its flag until it is purged.
  EXPECT_EQ(info.recordCount, 3);
  const auto loaded = store.Load("Personalization-Tqvs");
  const PalmDatabase& database = loaded->database();
  EXPECT_EQ(database.header.version, 3);
  // The length is given because the text starts with a zero byte, at which a plain C string would
  // end: 2 + 7 + 2 = 11 bytes.
  const std::string app_info("\x00\x06Unfiled\x00\xff", 11);
  EXPECT_EQ(database.appInfo, Bytes(app_info.begin(), app_info.end()));
  ASSERT_EQ(database.records.size(), 3u);
  // Both texts hold zero bytes inside and at the end, so their lengths are spelled out: 4 + 1 + 4
  // + 1 = 10 here and 4 + 1 + 2 + 1 = 8 below.
  const std::string user = std::string("USER\0P042\0", 10);
  const std::string lang = std::string("LANG\0en\0", 8);
  EXPECT_EQ(database.records[0].uniqueId, 0x123456u);
  // One byte carries both parts: the flag 0x40 in the high half and category 5 in the low half
  // give 0x45.
  EXPECT_EQ(database.records[0].storedAttributes, kRecordDirty | 5);
  EXPECT_EQ(database.records[0].data, Bytes(user.begin(), user.end()));
  EXPECT_EQ(database.records[1].uniqueId, 7u);
  EXPECT_EQ(database.records[1].storedAttributes, kRecordSecret);
  EXPECT_EQ(database.records[1].data, Bytes(lang.begin(), lang.end()));
  EXPECT_EQ(database.records[2].uniqueId, 8u);
  EXPECT_EQ(database.records[2].storedAttributes, kRecordDeleted | kRecordDirty);

  // A record added here takes an id that Palm::PDB's records do not hold, and
  // the file still reads in Palm::PDB afterwards.
  const std::uint32_t added = store.WriteRecord("Personalization-Tqvs", 0, 1, kRecordDirty, {'Z'});
  // 0x123456 is the highest of the three ids, so a greater one cannot clash with 7 or 8 either.
  EXPECT_GT(added, 0x123456u);
  store.Settle();
  const std::string read = RunPerl(kPerlReader, handheld.path() / "Personalization-Tqvs.pdb");
  // Category 1 and the byte 5a, which is Z. Searching for single lines leaves the rest of the
  // listing out of the comparison.
  EXPECT_NE(read.find(std::to_string(added) + " -d-- 1 5a\n"), std::string::npos) << read;
  // 1193046 is 0x123456 in decimal. Its line shows that adding a record left the id, category and
  // data of an earlier one as they were.
  EXPECT_NE(read.find("1193046 -d-- 5 55534552005030343200\n"), std::string::npos) << read;
}

}  // namespace
}  // namespace ardeno::platform
