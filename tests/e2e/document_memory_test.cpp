// Memory stays within a small multiple of the documents read: the peak
// resident size of pushing the largest document the default settings allow.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/settings.h"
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

TEST(DocumentMemoryTest, PushingTheLargestAllowedDocumentStaysWithinASmallMultiple) {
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
  rusage children{};
  ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &children), 0);
  const std::size_t peak = static_cast<std::size_t>(children.ru_maxrss) * 1024;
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
