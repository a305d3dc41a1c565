// A protocol reaches the handheld whole or not at all: a document that one
// builder cannot turn into rows leaves the handheld's tables and unprocessed
// sessions exactly as they were, says so, and the next HotSync with a sound
// document loads every table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/protocol_hotsync_fixture.h"

namespace ardeno {
namespace {

using testing::kNineTables;
using ProtocolPushWholeTest = testing::EitherProtocolHotSyncTest;
// The suite name is an alias of the shared fixture, so the handheld, study and HotSync helpers
// used below are inherited from there.
ARDENO_ON_BOTH_SERVER_KINDS(ProtocolPushWholeTest);

// Must differ from the date the first HotSync loaded. With an equal date the protocol would count
// as unchanged and no builder would run.
constexpr const char* kNewDate = "2026-12-01T08:00:00";

// One handheld goes through each failure in turn. Since a failed load leaves the old tables, and
// with them the old date, the next case tries the load again without any reset.
TEST_P(ProtocolPushWholeTest, ABuilderThatFailsLeavesTheHandheldAsItWasUntilTheDocumentIsMended) {
  HotSync();
  AddUnprocessedSession();
  // Both baselines are taken after the session is added, so the later comparisons cover it too.
  const std::string tablesBefore = NineTables();
  const std::string sessionsBefore =
      Ardeno({"handheld", "dump", handheld_.path().string(), "Session-Tqvs"}).out;
  // The new date goes in before the text is read, so each spoiled copy and the final sound
  // document carry it.
  SetModificationDate(kNewDate);
  const std::string sound = ProtocolText();

  const struct {
    const char* builder;
    // An empty text is found at position 0, so the search for `cut` then starts at the top of the
    // document.
    std::string after;  // where to look for `cut`
    std::string cut;    // removed from the sound document
    std::string sql;    // spoils the study database instead
    std::string box;
  } kCases[] = {
      {"QuestionDbXml", R"(itemid="M1")", R"( allowdontknow="true")", "",
       "Error in QuestionDbXml : "},
      {"AnswerDbXml", "", R"( lowerlabel="0 minutes")", "", "Error in AnswerDbXml : "},
      {"DontKnowXml", "<dontknow", R"( nextitem="M4")", "", "Error in DontKnowXml : "},
      {"FixedIntervalXml", "", R"( interval="180")", "", "Error in FixedIntervalXml : "},
      {"RandomIntervalXml", "", R"( maxinterval="240")", "", "Error in RandomIntervalXml : "},
      {"ContingentXml", "", R"( delay="30")", "", "Error in ContingentXml : "},
      {"FixedAlarmXmlFromDB", "", "", "UPDATE tbl_AlertTime SET AlertTime = NULL WHERE AlertId = 1",
       "Error in FixedAlarmXmlFromDB : "},
      {"alarm dispatch", R"(<alert type=")", "unprompted", "", "Error - Alarm type not handled"},
  };
  for (const auto& testCase : kCases) {
    SCOPED_TRACE(testCase.builder);
    std::string document = sound;
    if (!testCase.cut.empty()) {
      // For QuestionDbXml the search starts at itemid="M1" and removes the first allowdontknow
      // attribute after it. If either text is missing the result is npos, and the assertion stops
      // the test before an unspoiled document is tried.
      const std::size_t at = document.find(testCase.cut, document.find(testCase.after));
      ASSERT_NE(at, std::string::npos);
      document.erase(at, testCase.cut.size());
    }
    WriteProtocolDocument(ProtocolPath(), document);
    if (!testCase.sql.empty()) study_.connection().Execute(testCase.sql);
    // Clears the dialogs of the previous case, whose closing message is the same and would satisfy
    // the check below.
    std::filesystem::remove(handheld_.path() / "dialogs.jsonl");

    const std::string log = HotSync("yes");
    EXPECT_EQ(log.find("Created DB: "), std::string::npos) << log;
    EXPECT_EQ(log.find("Downloaded New Ardeno Protocol"), std::string::npos) << log;
    EXPECT_NE(log.find("New Ardeno Protocol not loaded\n"), std::string::npos) << log;
    const std::string dialogs = Dialogs();
    EXPECT_NE(dialogs.find("\"" + testCase.box), std::string::npos) << dialogs;
    EXPECT_NE(dialogs.find("\"Error getting Protocol - New Protocol not loaded\""),
              std::string::npos)
        << dialogs;
    EXPECT_EQ(NineTables(), tablesBefore);
    EXPECT_EQ(Ardeno({"handheld", "dump", handheld_.path().string(), "Session-Tqvs"}).out,
              sessionsBefore);
    // The study database is shared by the cases, so the alert time is put back before the next
    // one.
    if (!testCase.sql.empty()) {
      study_.connection().Execute(
          "UPDATE tbl_AlertTime SET AlertTime = '07:30:00' WHERE AlertId = 1");
    }
  }

  // The last case left its spoiled document on disk.
  WriteProtocolDocument(ProtocolPath(), sound);
  const std::string mended = HotSync("yes");
  for (const char* table : kNineTables) {
    EXPECT_NE(mended.find(std::string("Created DB: ") + table + "\n"), std::string::npos)
        << table << mended;
  }
  EXPECT_NE(NineTables(), tablesBefore);
  EXPECT_FALSE(OnHandheld("Session-Tqvs"));
  EXPECT_EQ(Status(), "Downloaded New Protocol");
}

}  // namespace
}  // namespace ardeno
