// docs/setting-up-a-study.md stays true: its commands, run as written with its
// workbook, lead from an empty folder to an upload that `ardeno results` shows
// and to a change of the study; the document and the rows it says the build
// makes are the ones the build makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/handheld_fixture.h"
#include "tests/support/process_runner.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_program_folder.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

// Takes the first sql and xml blocks out of the guide page, writes them to files in a new folder
// and runs the guide's commands in order with the built programs. The steps depend on each other:
// the database must exist before the load, and the handheld must have synced once before diaries
// are made on it. CodeBlock() gives an empty string when the page has no block in that language,
// which the test turns into an immediate stop.
std::string CodeBlock(const std::string& page, const std::string& language) {
  std::smatch match;
  // In this regex grammar a dot does not match a line break, so [\s\S] stands for any character.
  // The lazy *? stops at the first closing fence; a greedy one would run on to the last fence of
  // the page.
  const std::regex block("```" + language + "\\n([\\s\\S]*?)```");
  if (!std::regex_search(page, match, block)) return "";
  return match[1].str();
}

// The workbook's files: each CSV block of the page, under the name that begins
// the paragraph before it.
std::vector<std::pair<std::string, std::string>> WorkbookFiles(const std::string& page) {
  std::vector<std::pair<std::string, std::string>> files;
  const std::regex file("\\n\\n`(\\w+\\.csv)`[^\\n]*(\\n[^\\n]+)*\\n\\n```csv\\n([\\s\\S]*?)```");
  for (std::sregex_iterator at(page.begin(), page.end(), file), end; at != end; ++at) {
    files.emplace_back((*at)[1].str(), (*at)[3].str());
  }
  return files;
}

// The build's time stands in the document the page shows as a date of its own.
std::string WithoutDateModified(const std::string& document) {
  return std::regex_replace(document, std::regex("datemodified=\"[^\"]*\""), "datemodified=\"\"");
}

// Each study table the build fills, all but the date it sets to the build's time.
const std::vector<std::string> kStudyRows = {
    "SELECT * FROM tbl_Account ORDER BY AccountId",
    "SELECT ProtocolId, AccountId, Name, Version, DateCreated, WirelessPassword, SyncId "
    "FROM tbl_Protocol ORDER BY ProtocolId",
    "SELECT * FROM tbl_Participant ORDER BY ParticipantId",
    "SELECT * FROM tbl_ParticipantZone ORDER BY ParticipantCode",
    "SELECT * FROM tbl_Questionnaire ORDER BY QuestionnaireId",
    "SELECT * FROM tbl_Item ORDER BY ItemId",
    "SELECT * FROM tbl_Alert ORDER BY AlertId",
    "SELECT * FROM tbl_AlertTime ORDER BY AlertTimeId",
};

TEST(SetupGuideTest, TheGuideLeadsFromAnEmptyFolderToAFirstUpload) {
  const std::string page =
      ReadFileText(fs::path(ARDENO_SOURCE_DIR) / "docs" / "setting-up-a-study.md");
  const std::string script = CodeBlock(page, "sql");
  const std::string protocol = CodeBlock(page, "xml");
  ASSERT_FALSE(script.empty());
  ASSERT_FALSE(protocol.empty());
  const auto files = WorkbookFiles(page);
  std::vector<std::string> sheets;
  for (const auto& [name, text] : files) sheets.push_back(name);
  EXPECT_EQ(sheets, (std::vector<std::string>{"settings.csv", "questionnaires.csv", "survey.csv",
                                              "choices.csv", "alarms.csv", "participants.csv"}));

  TempProgramFolder root;
  const fs::path study = root.path() / "sleep-study";
  const fs::path handheld = root.path() / "handhelds" / "S001";
  const fs::path workbook = root.path() / "sleep-study-workbook";
  std::ofstream(root.path() / "guide.sql") << script;

  // The guide's commands, with the built programs standing for the installed
  // ones (they too keep their data folder beside them) and $HOME the test's.
  ProcessOptions options;
  options.environment = ProgramEnvironment();
  options.environment["HOME"] = root.path().string();
  options.environment["PATH"] = fs::path(BuiltProgram("ardeno")).parent_path().string() +
                                ":/usr/bin:/bin";
  options.environment["STUDY"] = study.string();
  options.environment["HH"] = handheld.string();
  options.environment["WORKBOOK"] = workbook.string();
  options.workingDirectory = root.path().string();
  const auto run = [&](const std::string& line) {
    return RunProcess({"/bin/bash", "-c", line}, options);
  };
  const auto shell = [&](const std::string& line) {
    const ProcessResult ran = run(line);
    EXPECT_EQ(ran.exitStatus, 0) << line << "\n" << ran.out << ran.err;
    return ran;
  };
  EXPECT_NE(page.find("\n    STUDY=$HOME/sleep-study\n    HH=$HOME/handhelds/S001\n"
                      "    WORKBOOK=$HOME/sleep-study-workbook\n"),
            std::string::npos);

  std::vector<std::string> commands;
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("    ardeno ") || line.starts_with("    echo ")) {
      commands.push_back(line.substr(4));
    }
  }
  ASSERT_GE(commands.size(), 14u);
  int hotSyncs = 0;
  int builds = 0;
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const bool build = command.starts_with("ardeno study build");
    const bool dryRun = build && command.ends_with("--dry-run");
    if (build && !fs::exists(workbook)) {
      // The guide saves its workbook's files before it builds.
      fs::create_directories(workbook);
      for (const auto& [name, text] : files) std::ofstream(workbook / name) << text;
    }
    const ProcessResult ran = shell(command);
    if (command.starts_with("ardeno init")) {
      EXPECT_NE(ran.out.find("\n  ardeno study build " + study.string() + " WORKBOOK\n"),
                std::string::npos)
          << ran.out;
    }
    if (build && !dryRun) ++builds;
    if (build && !dryRun && builds == 1) {
      EXPECT_EQ(shell("ardeno studydb zone \"$STUDY/ARDENO.cldf\" S001").out.substr(0, 43),
                "S001: Europe/Berlin, set by the study team ");
      EXPECT_EQ(WithoutDateModified(ReadFileText(study / "Backup" / "Sleep Lab-Sleep diary.tqv")),
                WithoutDateModified(protocol));
      // The rows the guide shows, loaded into a study of their own, are the build's.
      shell("ardeno init \"$HOME/by-hand\" && "
            "ardeno studydb load \"$HOME/by-hand/ARDENO.cldf\" guide.sql");
      for (const std::string& rows : kStudyRows) {
        EXPECT_EQ(shell("ardeno studydb sql \"$HOME/by-hand/ARDENO.cldf\" '" + rows + "'").out,
                  shell("ardeno studydb sql \"$STUDY/ARDENO.cldf\" '" + rows + "'").out)
            << rows;
      }
    }
    if (dryRun) {
      // The change is printed, and nothing of it written.
      EXPECT_NE(ran.out.find("would add participant S003\n"), std::string::npos) << ran.out;
      EXPECT_EQ(run("ardeno studydb zone \"$STUDY/ARDENO.cldf\" S003").exitStatus, 1);
    }
    if (build && !dryRun && builds == 2) {
      EXPECT_NE(ran.out.find("add participant S003\n"), std::string::npos) << ran.out;
      EXPECT_EQ(shell("ardeno studydb zone \"$STUDY/ARDENO.cldf\" S003").out.substr(0, 46),
                "S003: America/New_York, set by the study team ");
    }
    if (command.starts_with("ardeno hotsync") && ++hotSyncs == 1) {
      EXPECT_NE(ran.err.find("nothing left on the handheld; new protocol loaded"),
                std::string::npos)
          << ran.err;
    }
  }
  EXPECT_EQ(hotSyncs, 2);
  EXPECT_EQ(builds, 2);
  EXPECT_NE(ReadFileText(root.path() / "answers.csv").find("\r\nS001,Morning,"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(root.path() / "report.html"));
  EXPECT_TRUE(fs::exists(root.path() / "preview.html"));
  EXPECT_NE(ReadFileText(root.path() / "sleep-study-exported" / "participants.csv")
                .find("\r\nS003,yes,America/New_York\r\n"),
            std::string::npos);
  EXPECT_EQ(fs::status(study).permissions() & fs::perms::mask, fs::perms::owner_all);
  // The programs' own folder got nothing of the study.
  EXPECT_FALSE(fs::exists(fs::path(BuiltProgram("ardeno")).parent_path() / "Hotsync.txt"));
}

}  // namespace
}  // namespace ardeno::testing
