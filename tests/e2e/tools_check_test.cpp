// ardeno check: passes on the sample study and fails, with its fix, on each
// kind of set-up mistake.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "tests/e2e/sample_study.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

void ReplaceInFile(const fs::path& path, const std::string& from, const std::string& to) {
  std::string text = ReadFileText(path);
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST(ToolsCheckTest, TheSampleStudyPassesEveryItem) {
  SampleStudy sample;
  sample.SetParticipant("P101");
  const ProcessResult run =
      sample.Ardeno({"check", sample.folder().string(), sample.handheld().string()});
  EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
  EXPECT_EQ(run.out.find("[FAIL]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[ok]   questionnaire \"After nap\" first item \"A1\" is flagged"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("[ok]   participant P101 is an active Palm participant"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(run.out.ends_with(" passed, 0 failed\n")) << run.out;
}

TEST(ToolsCheckTest, EachSetUpMistakeFailsItsItemWithTheFix) {
  const struct {
    const char* mistake;
    std::function<void(SampleStudy&)> make;
    const char* failedItem;
    const char* fix;
  } cases[] = {
      {"no participant code", [](SampleStudy& s) { s.SetParticipant(""); },
       "the participant code (USER) is set", "ardeno handheld setting"},
      {"misspelt settings database",
       [](SampleStudy& s) {
         ASSERT_EQ(s.Ardeno({"handheld", "setting", s.handheld().string(), "Personalisation-Tqvs",
                             "USER", "P101"})
                       .exitStatus,
                   0);
       },
       "Personalization-Tqvs is on the handheld", "the database name is exact"},
      {"unknown participant", [](SampleStudy& s) { s.SetParticipant("P999"); },
       "participant P999 is an active Palm participant", "correct the code on the handheld"},
      {"questionnaire renamed in the database",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         s.study().Insert("UPDATE tbl_Questionnaire SET Name = 'Morning survey' WHERE Name = ?",
                          {"Morning"});
       },
       "questionnaire \"Morning\" is in tbl_Questionnaire of protocol 1",
       "so both read the same"},
      {"missing protocol document",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         fs::remove(s.protocolDocument());
       },
       "Backup/Mood and Sleep.tqv exists", "put the protocol document there"},
      {"protocol document that does not parse",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         std::ofstream(s.protocolDocument(), std::ios::trunc) << "<tqv><protocol name=";
       },
       "Mood and Sleep.tqv is well-formed XML", "correct the document"},
      {"alert type in capitals",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         ReplaceInFile(s.protocolDocument(), "type=\"scheduled\"", "type=\"Scheduled\"");
       },
       "questionnaire \"Morning\" alert type \"Scheduled\" is known", "use one of scheduled,"},
      {"first item not flagged",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         s.study().Insert("UPDATE tbl_Item SET FirstQuestion = 0 WHERE Code = ?", {"M0"});
       },
       "questionnaire \"Morning\" first item \"M0\" is flagged FirstQuestion",
       "INSERT INTO tbl_Item"},
      {"participant not a Palm",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         s.study().Insert("UPDATE tbl_Participant SET DeviceType = 'Phone' WHERE "
                          "ParticipantCode = ?",
                          {"P102"});
       },
       "DeviceType is Palm", "SET DeviceType = 'Palm'"},
      {"table missing from the database",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         s.study().Insert("DROP TABLE tbl_AlertTime");
       },
       "table tbl_AlertTime has the columns the conduit uses", "create the table"},
      {"settings file others can read",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         fs::permissions(s.folder() / "ArdenoSync.conf", fs::perms::others_read,
                         fs::perm_options::add);
       },
       "ArdenoSync.conf can be read only by its owner", "chmod 600 "},
      {"wrong password in the settings",
       [](SampleStudy& s) {
         s.SetParticipant("P101");
         s.study().folder().WriteFile("ArdenoSync.conf", "database_password = not-it\n");
       },
       "the study database opens: Study database ", "ardeno studydb rekey"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mistake);
    SampleStudy sample;
    c.make(sample);
    const ProcessResult run =
        sample.Ardeno({"check", sample.folder().string(), sample.handheld().string()});
    EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
    const auto failed = run.out.find("[FAIL] ");
    ASSERT_NE(failed, std::string::npos) << run.out;
    const std::string failure = run.out.substr(failed);
    EXPECT_NE(failure.find(c.failedItem), std::string::npos) << run.out;
    EXPECT_NE(failure.find("fix: "), std::string::npos) << run.out;
    EXPECT_NE(failure.find(c.fix), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(StudyFixture::kPassword), std::string::npos);
  }
}

TEST(ToolsCheckTest, AMissingProgramFolderIsAnErrorAndWrongUsageStatusTwo) {
  SampleStudy sample;
  EXPECT_EQ(sample.Ardeno({"check", (sample.folder() / "nowhere").string()}).exitStatus, 1);
  EXPECT_EQ(sample.Ardeno({"check"}).exitStatus, 2);
}

}  // namespace
}  // namespace ardeno::testing
