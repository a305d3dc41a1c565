// ardeno hotsync's outcome line, exit status, progress and transcript: a
// HotSync of the sample study that works, one with each set-up mistake, and
// conduits that report progress and an upload summary.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/e2e/sample_study.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

// The same handheld is synced twice because the last clause of the outcome depends on what the run
// before left behind: the first run ends in "new protocol loaded", the second, with the protocol
// already there, in "no new protocol loaded". Both still exit with 0, so having nothing to do
// counts as success.
TEST(HotSyncOutcomeTest, AWorkingHotSyncSaysWhatItDidAndExitsZero) {
  SampleStudy sample;
  sample.SetParticipant("P101");
  const ProcessResult first = sample.Ardeno({"hotsync", sample.handheld().string()});
  EXPECT_EQ(first.exitStatus, 0) << first.err;
  EXPECT_EQ(LastLine(first.err),
            "HotSync succeeded: stored 0 sessions, 0 answers, 0 audit entries; already stored "
            "before: 0 sessions, 0 answers, 0 audit entries; nothing left on the handheld; new "
            "protocol loaded");
  EXPECT_NE(first.out.find("Downloaded New Ardeno Protocol\n"), std::string::npos) << first.out;

  // Read before the second HotSync, since its last line is compared with the first run's outcome.
  const std::string transcript = ReadFileText(sample.handheld() / "last-hotsync.txt");
  EXPECT_NE(transcript.find("Sync log:\nHotSync started for "), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("Message boxes (0):"), std::string::npos) << transcript;
  EXPECT_TRUE(transcript.ends_with(LastLine(first.err) + "\n")) << transcript;

  const ProcessResult second = sample.Ardeno({"hotsync", sample.handheld().string()});
  EXPECT_EQ(second.exitStatus, 0) << second.err;
  EXPECT_EQ(LastLine(second.err),
            "HotSync succeeded: stored 0 sessions, 0 answers, 0 audit entries; already stored "
            "before: 0 sessions, 0 answers, 0 audit entries; nothing left on the handheld; no new "
            "protocol loaded");
}

// The fix printed for a handheld without a participant code is a command
// the user may paste: a folder name that holds shell syntax stays one word.
TEST(HotSyncOutcomeTest, ThePrintedFixRunsAsOneCommandWhateverTheFolderIsCalled) {
  SampleStudy sample;
  // The apostrophe would end a single-quoted word and an unquoted semicolon would start a second
  // command, so the name tests both kinds of escaping. If it leaked out of its quotes, the touch
  // would leave a file as evidence.
  const fs::path handheld = sample.folder() / "O'Neil; touch PWNED";
  ASSERT_EQ(sample.Ardeno({"handheld", "init", handheld.string()}).exitStatus, 0);
  const ProcessResult run = sample.Ardeno({"hotsync", handheld.string()});
  const std::string line = LastLine(run.err);
  const std::string marker = "; fix: ";
  const auto at = line.find(marker);
  ASSERT_NE(at, std::string::npos) << line;
  std::string fix = line.substr(at + marker.size());
  // The outcome line joins its parts with " | ", and the fix ends at the first of them. Without a
  // separator find gives npos and substr keeps the whole text.
  fix = fix.substr(0, fix.find(" | "));
  ASSERT_TRUE(fix.ends_with(" USER CODE")) << fix;

  ProcessOptions pasted = sample.options();
  // A leaked "touch PWNED" has a relative path, so the shell must start in the folder where the
  // file is looked for afterwards.
  pasted.workingDirectory = sample.folder().string();
  // The printed fix calls plain "ardeno", which the shell can find only through PATH.
  pasted.environment["PATH"] = fs::path(BuiltProgram("ardeno")).parent_path().string() +
                               ":/usr/bin:/bin";
  const ProcessResult ran = RunProcess({"/bin/sh", "-c", fix}, pasted);
  EXPECT_EQ(ran.exitStatus, 0) << ran.err;
  EXPECT_FALSE(fs::exists(sample.folder() / "PWNED"));
  // Exit status 0 alone would not show which folder was changed. The fix was run with its
  // placeholder as it stood, so the literal word CODE must now be the setting in the oddly named
  // folder.
  EXPECT_NE(sample.Ardeno({"handheld", "show", handheld.string(), "Personalization-Tqvs"})
                .out.find("CODE"),
            std::string::npos);
}

TEST(HotSyncOutcomeTest, EachSetUpMistakeFailsTheHotSyncAndSaysWhy) {
  const struct {
    const char* mistake;
    std::function<void(SampleStudy&)> make;
    const char* says;
  } cases[] = {
      {"no participant code", [](SampleStudy& s) { s.SetParticipant(""); },
       "nothing was uploaded: the handheld has no participant code; fix: ardeno handheld setting"},
      {"misspelt settings database",
       [](SampleStudy& s) {
         // The setting command accepts a database name it does not know, which is why this mistake
         // goes unnoticed until the HotSync. A failed ASSERT here leaves just the lambda, and the
         // case would still go on to its HotSync.
         ASSERT_EQ(s.Ardeno({"handheld", "setting", s.handheld().string(), "Personalisation-Tqvs",
                             "USER", "P101"})
                       .exitStatus,
                   0);
       },
       "the handheld has no participant code (it holds no Personalization-Tqvs database)"},
      {"unknown participant", [](SampleStudy& s) { s.SetParticipant("P999"); },
       "\"Could not find Active Account for this participant :P999."},
      {"missing protocol document",
       [](SampleStudy& s) {
         // The participant has to be a known one, or the run would end at the account lookup
         // before it misses the document.
         s.SetParticipant("P101");
         fs::remove(s.protocolDocument());
       },
       "\"Could not find the protocol at "},
      {"questionnaire renamed in the database",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         // Insert runs an UPDATE here. The protocol document is left alone, so it and the database
         // no longer agree on the questionnaire's name.
         s.study().Insert("UPDATE tbl_Questionnaire SET Name = 'Morning survey' WHERE Name = ?",
                          {"Morning"});
       },
       "\"Assigned Questionnaire may not have the first question set properly\""},
      {"wrong database password",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         s.study().folder().WriteFile("ArdenoSync.conf", "database_password = not-it\n");
       },
       "the conduit ended with exit status 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mistake);
    // Each case gets its own study, because the mistakes damage the database, the document or the
    // settings file for good.
    SampleStudy sample;
    c.make(sample);
    const ProcessResult run = sample.Ardeno({"hotsync", sample.handheld().string()});
    EXPECT_NE(run.exitStatus, 0);
    const std::string outcome = LastLine(run.err);
    EXPECT_TRUE(outcome.starts_with("HotSync failed: ")) << run.err;
    EXPECT_NE(outcome.find(c.says), std::string::npos) << outcome;
    // The outcome line is shown and also stored in the transcript, so the study's password must
    // not turn up in it, whatever the mistake.
    EXPECT_EQ(outcome.find(StudyFixture::kPassword), std::string::npos);
    EXPECT_TRUE(ReadFileText(sample.handheld() / "last-hotsync.txt").ends_with(outcome + "\n"));
  }
}

TEST(HotSyncOutcomeTest, TheTranscriptKeepsEveryMessageBoxWithItsAnswer) {
  SampleStudy sample;
  sample.SetParticipant("P999");
  ASSERT_NE(sample.Ardeno({"hotsync", sample.handheld().string()}).exitStatus, 0);
  const std::string transcript = ReadFileText(sample.handheld() / "last-hotsync.txt");
  // The transcript keeps the box's text to the letter, even the space before its line end.
  EXPECT_NE(transcript.find("Message boxes (1):\n  [ok] Could not find Active Account for this "
                            "participant :P999. Please verify Participant Id under settings on "
                            "Palm \n    answer: ok\n"),
            std::string::npos)
      << transcript;
}

// A stand-in conduit that reports progress and an upload summary the way the
// real one does (into the sync log and its outcome file), so the display and
// the outcome line can be watched.
TEST(HotSyncOutcomeTest, ProgressShowsInAPipeAndTheUploadSummaryReachesTheOutcome) {
  SampleStudy sample;
  // A progress line holds the stage, the count done and the total. tee puts the one summary line
  // into both the outcome file and the sync log.
  const std::string conduit =
      "printf 'Uploading sessions 0 40\\nUploading sessions 40 40\\n' >> \"$ARDENO_PROGRESS_FILE\";"
      "echo 'Upload summary: stored 40 sessions, 300 answers, 12 audit entries; already stored "
      "0 sessions, 0 answers, 0 audit entries; left on the handheld 1 sessions, 2 answers, 0 "
      "audit entries' | tee -a \"$ARDENO_OUTCOME_FILE\" >> \"$ARDENO_HANDHELD/sync.log\"";
  const ProcessResult run =
      sample.Ardeno({"hotsync", sample.handheld().string(), "--", "/bin/sh", "-c", conduit});
  // Records left on the handheld are reported but do not make the HotSync a failure.
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.err.find("Uploading sessions: 40 of 40\n"), std::string::npos) << run.err;
  EXPECT_EQ(LastLine(run.err),
            "HotSync succeeded: stored 40 sessions, 300 answers, 12 audit entries; already stored "
            "before: 0 sessions, 0 answers, 0 audit entries; left on the handheld: 1 sessions, 2 "
            "answers, 0 audit entries; no new protocol loaded");
  EXPECT_NE(run.out.find("Upload summary: stored 40 sessions"), std::string::npos) << run.out;
}

// Message boxes as the dialogs stand-in records them, written by a stand-in conduit.
TEST(HotSyncOutcomeTest, MessageBoxesDecideTheOutcome) {
  const struct {
    const char* boxes;  // JSON lines
    int exitStatus;
    const char* says;
  } cases[] = {
      {R"({"text": "Debug mode ON", "buttons": "ok", "title": "", "answer": "ok"})", 0,
       "HotSync succeeded: no new protocol loaded; debug mode: the program folder's path "
       "contains \"Projects\", so the study database was looked for in the debug folder "
       "/opt/ardeno/ (setting debug_folder)"},
      {R"({"text": "Go on?", "buttons": "yesnocancel", "title": "", "answer": "yes"})", 0,
       "HotSync succeeded: "},
      {R"({"text": "Go on?", "buttons": "yesnocancel", "title": "", "answer": "cancel"})", 1,
       "HotSync failed: \"Go on?\" answered cancel | "},
      {R"({"text": "say \"hi\" \\ back\u0009x ", "buttons": "ok", "title": "", "answer": "ok"})",
       1, "HotSync failed: \"say \"hi\" \\ back\tx\" | "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.boxes);
    SampleStudy sample;
    const fs::path boxes = sample.folder() / "boxes.jsonl";
    std::ofstream(boxes) << c.boxes << "\n";
    // After "-c" and the script, sh takes the next argument as $0. The boxes thus travel by file
    // name, and the shell never parses their quotes and backslashes.
    const ProcessResult run =
        sample.Ardeno({"hotsync", sample.handheld().string(), "--", "/bin/sh", "-c",
                       "cat \"$0\" >> \"$ARDENO_DIALOG_LOG\"", boxes.string()});
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
    EXPECT_TRUE(LastLine(run.err).starts_with(c.says)) << run.err;
  }
}

TEST(HotSyncOutcomeTest, OnATerminalProgressIsABarRedrawnInPlace) {
  if (!fs::exists("/usr/bin/script")) GTEST_SKIP() << "script (bsdutils) gives the terminal";
  SampleStudy sample;
  const fs::path conduit = sample.folder() / "conduit.sh";
  std::ofstream(conduit) << "printf 'Loading the protocol 3 9\\nLoading the protocol 9 9\\n' "
                            ">> \"$ARDENO_PROGRESS_FILE\"; sleep 0.3\n";
  const std::string command = "'" + (sample.folder() / "ardeno").string() + "' hotsync '" +
                              sample.handheld().string() + "' -- /bin/sh '" + conduit.string() +
                              "'";
  // script runs the command on a pseudo-terminal, and -e passes on its exit status. Standard error
  // goes to that terminal too, so the bar is found in run.out.
  const ProcessResult run = RunProcess({"/usr/bin/script", "-qec", command, "/dev/null"});
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  // The carriage return and the erase sequence redraw the line in place. The bar has 30 cells: 3
  // of 9 fills 30 * 3 / 9 = 10 and leaves 20 dots, and 9 of 9 fills all 30.
  EXPECT_NE(run.out.find("\r\033[KLoading the protocol [##########" + std::string(20, '.') +
                         "] 3/9"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\r\033[KLoading the protocol [" + std::string(30, '#') + "] 9/9"),
            std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace ardeno::testing
