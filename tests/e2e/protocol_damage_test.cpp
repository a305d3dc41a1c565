// HotSyncs where the protocol on the handheld is damaged, the new protocol
// cannot be written, or the participant deleted a session: no answer is lost
// without the user's word, nothing is called a success that was not, and the
// handheld keeps a protocol it can run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "handheld/record_limit.h"
#include "platform/palm_store.h"
#include "tests/e2e/protocol_hotsync_fixture.h"
#include "tests/e2e/sample_study.h"
#include "tests/support/server_kinds.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

// Damages or changes the handheld's tables, the protocol document or the study database after a
// normal start, runs the next HotSync and checks that output, dialogs, database and handheld agree
// on what happened. SetUp leaves a loaded protocol and two days of diary that no HotSync has
// stored yet. Tests take their counts from DirtyIds before the HotSync, because a HotSync changes
// those flags. HotSync hands over its answers in the environment, and the questions asked are read
// back from the dialog log.
class ProtocolDamageTest : public ::testing::TestWithParam<studydb::ServerKind> {
 protected:
  ProtocolDamageTest() : sample(AvailableKind(GetParam())) {}

  void SetUp() override {
    ARDENO_SKIP_WITHOUT_SERVER(GetParam());
    sample.SetParticipant("P101");
    sample.options().environment["ARDENO_DIALOG_LOG"] = DialogLog().string();
    ASSERT_EQ(HotSync().exitStatus, 0) << "the first HotSync loads the protocol";
    const ProcessResult diary = sample.Ardeno({"handheld", "diary", Handheld(), "--days", "2"});
    ASSERT_EQ(diary.exitStatus, 0) << diary.err;
    // Drops the first HotSync's dialogs, so Dialogs holds only what the test's own HotSyncs show.
    fs::remove(DialogLog());
  }

  std::string Handheld() { return sample.handheld().string(); }
  fs::path DialogLog() { return sample.folder() / "dialogs.jsonl"; }
  // No log counts as no dialog, since SetUp has removed it and a HotSync may ask nothing.
  std::string Dialogs() { return fs::exists(DialogLog()) ? ReadFileText(DialogLog()) : ""; }

  ProcessResult HotSync(const std::string& answers = "") {
    // Set on every call, so answers of an earlier HotSync are not used again.
    sample.options().environment["ARDENO_ANSWERS"] = answers;
    return sample.HotSync();
  }

  // The text goes straight after FROM, so a caller may add a WHERE clause to the table name.
  std::string Count(const std::string& table) {
    return sample.study().Value("SELECT count(*) FROM " + table);
  }

  // The sample document with the text of its first item replaced and a new date.
  void RewriteDocument(const std::string& firstItemText) {
    std::string text = ReadFileText(sample.protocolDocument());
    // Every datemodified in the document changes, but below just the first text element does.
    text = std::regex_replace(text, std::regex("datemodified=\"[^\"]*\""),
                              "datemodified=\"2026-12-01T08:00:00\"");
    // The new text is part of a regex replacement format, in which a dollar sign has a meaning, so
    // callers pass plain text.
    text = std::regex_replace(text, std::regex("<text>[^<]*</text>"),
                              "<text>" + firstItemText + "</text>",
                              std::regex_constants::format_first_only);
    std::ofstream(sample.protocolDocument(), std::ios::binary | std::ios::trunc) << text;
  }

  std::string NineTables() {
    std::string tables;
    for (const char* table : kNineTables) {
      tables += sample.Ardeno({"handheld", "dump", Handheld(), table}).out;
    }
    return tables;
  }

  SampleStudy sample;
};
ARDENO_ON_BOTH_SERVER_KINDS(ProtocolDamageTest);

TEST_P(ProtocolDamageTest, ADamagedProtocolTableCostsNoSessionAndIsLoadedAnew) {
  const std::size_t sessions = DirtyIds(sample.handheld(), "Session-Tqvs").size();
  ASSERT_GT(sessions, 0u);
  // Settle goes before the cut, which is made on the file itself.
  platform::PalmStore(sample.handheld()).Settle();
  // A Palm database header takes 78 bytes, so it survives at 100 bytes and the break falls in what
  // follows.
  fs::resize_file(sample.handheld() / "Protocol-Tqvs.pdb", 100);
  const ProcessResult listed = sample.Ardeno({"handheld", "ls", Handheld()});
  EXPECT_NE(listed.out.find("Protocol-Tqvs.pdb                DAMAGED"), std::string::npos)
      << listed.out;

  const ProcessResult run = HotSync();
  EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Database Protocol-Tqvs is damaged: its last record stops inside field "),
            std::string::npos)
      << run.out;
  EXPECT_EQ(Dialogs().find("Delete Unprocessed Response Data"), std::string::npos) << Dialogs();
  // Every session was stored under the participant's protocol before the new one was loaded.
  EXPECT_EQ(sample.study().Value("SELECT count(*) FROM tbl_DeviceSession WHERE ProtocolId = 1 "
                                 "AND SourceQuestionnaire <> 'Alarm Audit'"),
            std::to_string(sessions));
  EXPECT_NE(run.out.find("Downloaded New Ardeno Protocol"), std::string::npos) << run.out;
  EXPECT_TRUE(LastLine(run.err).starts_with("HotSync succeeded: stored " +
                                            std::to_string(sessions) + " sessions"))
      << run.err;
  EXPECT_EQ(sample.Ardeno({"handheld", "ls", Handheld()}).exitStatus, 0);
}

TEST_P(ProtocolDamageTest, DeletingUnstoredDataIsCountedBeforeTheQuestionAndInTheOutcome) {
  // The handheld's protocol is unknown to the study database: nothing can be stored.
  sample.study().connection().Execute("UPDATE tbl_Protocol SET SyncId = 'elsewhere'");
  RewriteDocument("Good morning.");
  // Taken now, because afterwards the records are gone from the handheld.
  const std::size_t sessions = DirtyIds(sample.handheld(), "Session-Tqvs").size();
  const std::size_t answers = DirtyIds(sample.handheld(), "Answer-Tqvs").size();

  const ProcessResult run = HotSync("yes,yes");
  // The same words must appear in the warning, the report of the deletion, the last line and the
  // stored history.
  const std::string counts = std::to_string(sessions) + " sessions, " + std::to_string(answers) +
                             " answers and audit entries";
  EXPECT_NE(run.out.find("Not stored in the study database yet: " + counts), std::string::npos)
      << run.out;
  EXPECT_NE(Dialogs().find(" Delete Unprocessed Response Data to load new protocol? "),
            std::string::npos);
  EXPECT_NE(run.out.find("Deleted from the handheld before they were stored: " + counts),
            std::string::npos)
      << run.out;
  // The user agreed to the deletion, yet lost data still makes the HotSync a failure.
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_TRUE(LastLine(run.err).starts_with(
      "HotSync failed: deleted from the handheld before they were stored: " + counts))
      << run.err;
  EXPECT_EQ(run.err.find("HotSync succeeded"), std::string::npos) << run.err;
  EXPECT_TRUE(sample.study()
                  .Value("SELECT Detail FROM tbl_SyncHistory ORDER BY HistoryId DESC")
                  .starts_with("Deleted from the handheld before they were stored: " + counts));
}

TEST_P(ProtocolDamageTest, AQuestionTooBigForTheHandheldRefusesTheProtocolBeforeAnythingChanges) {
  const std::string before = NineTables();
  const std::size_t sessions = DirtyIds(sample.handheld(), "Session-Tqvs").size();
  // 70,000 characters are above the 65,535 bytes a record can hold, whatever else the record
  // carries.
  RewriteDocument(std::string(70000, 'x'));
  const std::string refusal = sample.protocolDocument().string() +
                              ": item M0 would make a record of ";

  const ProcessResult run = HotSync("yes");
  EXPECT_EQ(run.exitStatus, 1);
  // Puts a backslash before each character special to a regex, so a.b becomes a\.b and the path
  // matches as it stands. Only the byte count is left open.
  const std::regex told(std::regex_replace(refusal, std::regex("[.^$|()\\[\\]{}*+?\\\\]"),
                                           "\\$&") +
                        "[0-9]+ bytes in Question-Tqvs; a handheld record holds at most 65535 "
                        "bytes - New Protocol not loaded");
  EXPECT_TRUE(std::regex_search(Dialogs(), told)) << Dialogs();
  EXPECT_EQ(NineTables(), before) << "the old protocol stays whole";
  // The refused protocol does not keep the sessions from being stored.
  EXPECT_EQ(Count("tbl_DeviceSession WHERE SourceQuestionnaire <> 'Alarm Audit'"),
            std::to_string(sessions));
  EXPECT_EQ(sample.study().Value("SELECT LastSyncStatus FROM tbl_Participant WHERE "
                                 "ParticipantCode = 'P101'"),
            "New Protocol not loaded");

  // The checklist and the preview say the same before any HotSync does.
  const ProcessResult check = sample.Ardeno({"check", sample.folder().string()});
  EXPECT_NE(check.exitStatus, 0);
  EXPECT_NE(check.out.find(refusal), std::string::npos) << check.out;
  const fs::path page = sample.folder() / "preview.html";
  const ProcessResult preview = sample.Ardeno(
      {"protocol", "preview", sample.protocolDocument().string(), "--out", page.string()});
  EXPECT_EQ(preview.exitStatus, 1);
  EXPECT_NE(preview.out.find("problem: " + refusal), std::string::npos) << preview.out;
}

TEST_P(ProtocolDamageTest, ASessionDeletedOnTheHandheldIsCountedAndBlocksNothing) {
  platform::PalmStore store(sample.handheld());
  const std::uint32_t deleted = DirtyIds(sample.handheld(), "Session-Tqvs").front();
  // Read before the write, which puts the same bytes back and changes the flags.
  const auto sessionsBefore = store.Load("Session-Tqvs");
  // The record stays in the table, marked deleted and still dirty, so the HotSync finds it and can
  // count it.
  store.WriteRecord("Session-Tqvs", deleted, 0, platform::kRecordDirty | platform::kRecordDeleted,
                    sessionsBefore->Find(deleted)->data);
  // The deleted session is still dirty and so in the list, but must not be stored: of 10, 9 are
  // expected.
  const std::size_t sessions = DirtyIds(sample.handheld(), "Session-Tqvs").size() - 1;

  const ProcessResult first = HotSync();
  EXPECT_EQ(first.exitStatus, 0) << first.out << first.err;
  EXPECT_NE(LastLine(first.err).find("; 1 sessions deleted on the handheld were not uploaded"),
            std::string::npos)
      << first.err;
  EXPECT_TRUE(LastLine(first.err).starts_with("HotSync succeeded: stored " +
                                              std::to_string(sessions) + " sessions"))
      << first.err;
  EXPECT_TRUE(DirtyIds(sample.handheld(), "Session-Tqvs").empty());
  EXPECT_TRUE(DirtyIds(sample.handheld(), "Answer-Tqvs").empty())
      << "the deleted session's answers no longer wait for it";

  // The next HotSync has nothing left to store, so the deleted session does not come back.
  const ProcessResult second = HotSync();
  EXPECT_EQ(second.exitStatus, 0) << second.err;
  EXPECT_TRUE(LastLine(second.err).starts_with("HotSync succeeded: stored 0 sessions"))
      << second.err;

  const fs::path page = sample.folder() / "report.html";
  const ProcessResult report =
      sample.Ardeno({"report", sample.folder().string(), "--out", page.string()});
  EXPECT_EQ(report.exitStatus, 0) << report.err;
  // The report still tells of the deletion after a further HotSync.
  EXPECT_NE(ReadFileText(page).find("1 sessions deleted on the handheld were not uploaded"),
            std::string::npos);
}

}  // namespace
}  // namespace ardeno::testing
