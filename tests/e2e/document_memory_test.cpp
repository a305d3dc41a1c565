// Memory stays within a small multiple of the documents read: the peak
// resident size of applying the largest table exchange document and of a
// HotSync that pushes the largest protocol document the default settings allow.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/settings.h"
#include "tests/e2e/protocol_hotsync_fixture.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/process_runner.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

// Baseline of a toolbox process plus this many times the document.
constexpr std::size_t kBaselineBytes = 48u << 20;
constexpr std::size_t kTimesTheDocument = 12;

// A table exchange document of exactly `size` bytes: records of several
// fields, each far below the handheld's record limit.
std::string TableDocument(std::size_t size) {
  const std::string head =
      "<database><table name=\"Question-Tqvs\" numfields=\"3\" action=\"create\" "
      "creatorid=\"Tqvs\" >";
  const std::string tail = "</table></database>";
  const std::string record = "<R><F1>How calm do you feel right now?</F1><F2>" +
                             std::string(150, 'q') + "</F2><F3>12</F3></R>";
  std::string document = head;
  while (document.size() + record.size() + tail.size() <= size) document += record;
  document += std::string(size - document.size() - tail.size(), '\n');
  document += tail;
  return document;
}

// The largest resident size of any child this test process has waited for,
// with the children they waited for (the conduit under `ardeno hotsync`).
std::size_t PeakOfChildren() {
  rusage children{};
  EXPECT_EQ(::getrusage(RUSAGE_CHILDREN, &children), 0);
  return static_cast<std::size_t>(children.ru_maxrss) * 1024;
}

// The sample protocol with its morning questionnaire grown by free-text items
// until the document is `size` bytes: every item becomes a handheld record.
std::string LargeProtocolDocument(const std::string& sample, std::size_t size) {
  const std::string anchor = "<item itemid=\"M7\" type=\"end\"";
  const std::size_t at = sample.find(anchor);
  EXPECT_NE(at, std::string::npos);
  std::string items;
  for (int n = 0;; ++n) {
    const std::string id = "X" + std::to_string(n);
    const std::string item = "<item itemid=\"" + id +
                             "\" type=\"freeform\" allowdontknow=\"false\" allowgoback=\"true\">"
                             "<text>" + id + " " + std::string(900, 'w') +
                             "</text><freeformresponse nextitem=\"M7\"/></item>\n";
    if (sample.size() + items.size() + item.size() > size) break;
    items += item;
  }
  // Blank lines between the items make up the rest, so the size is exact.
  items.append(size - sample.size() - items.size(), '\n');
  std::string document = sample.substr(0, at) + items + sample.substr(at);
  return document;
}

class ProtocolDocumentMemoryTest : public ProtocolHotSyncTest {};

TEST_F(ProtocolDocumentMemoryTest, AHotSyncPushingTheLargestAllowedProtocolStaysWithinASmallMultiple) {
  const std::size_t limit = platform::Settings{}.maxDocumentBytes;
  const std::string document = LargeProtocolDocument(ProtocolText(), limit);
  ASSERT_EQ(document.size(), limit);
  WriteProtocolDocument(ProtocolPath(), document);
  options_.environment["ARDENO_MAX_DOCUMENT_BYTES"] = std::nullopt;

  const std::string log = HotSync();
  ASSERT_NE(log.find("Downloaded New Ardeno Protocol"), std::string::npos) << log;
  const std::size_t peak = PeakOfChildren();
  EXPECT_LE(peak, kBaselineBytes + kTimesTheDocument * limit)
      << "peak " << (peak >> 20) << " MB for a document of " << (limit >> 20) << " MB";
  RecordProperty("peak_rss_mb", static_cast<int>(peak >> 20));
  // Every filler item reached the handheld.
  const std::string filler(900, 'w');
  EXPECT_EQ(Count(Ardeno({"handheld", "dump", handheld_.path().string(), "Question-Tqvs"}).out,
                  filler),
            Count(document, filler));
}

TEST(DocumentMemoryTest, ApplyingTheLargestAllowedTableDocumentStaysWithinASmallMultiple) {
  const std::size_t limit = platform::Settings{}.maxDocumentBytes;
  TemporaryHandheld handheld;
  const fs::path folder = handheld.path() / "P042";
  const fs::path document = handheld.path() / "tables.xml";
  const std::string text = TableDocument(limit);
  ASSERT_EQ(text.size(), limit);
  std::ofstream(document, std::ios::binary) << text;
  ASSERT_EQ(RunProcess({BuiltProgram("ardeno"), "handheld", "init", folder.string()}).exitStatus,
            0);

  ProcessOptions defaults;
  defaults.environment["ARDENO_MAX_DOCUMENT_BYTES"] = std::nullopt;
  const ProcessResult run = RunProcess(
      {BuiltProgram("ardeno"), "handheld", "apply", folder.string(), document.string()}, defaults);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::size_t peak = PeakOfChildren();
  EXPECT_LE(peak, kBaselineBytes + kTimesTheDocument * text.size())
      << "peak " << (peak >> 20) << " MB for a document of " << (text.size() >> 20) << " MB";
  RecordProperty("peak_rss_mb", static_cast<int>(peak >> 20));

  // One byte more is refused before it is read.
  std::ofstream(document, std::ios::binary | std::ios::app) << " ";
  const ProcessResult refused = RunProcess(
      {BuiltProgram("ardeno"), "handheld", "apply", folder.string(), document.string()}, defaults);
  EXPECT_NE(refused.exitStatus, 0);
  EXPECT_NE((refused.out + refused.err).find("max_document_bytes"), std::string::npos)
      << refused.out << refused.err;
}

}  // namespace
}  // namespace ardeno::testing
