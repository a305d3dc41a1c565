// ardeno study build end to end, on both kinds of study database: the sample
// workbook (as CSV, and written by openpyxl as .xlsx, then saved by LibreOffice
// as .xlsx and .ods) builds the sample study; a second build changes nothing; a
// changed label reaches the handheld at the next HotSync and changes nothing
// else; removals of rows with stored data are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/temporary_folder.h"
#include "tests/e2e/protocol_hotsync_fixture.h"
#include "tests/e2e/sample_study.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/process_runner.h"
#include "tests/support/program_folder.h"
#include "tests/support/server_kinds.h"
#include "tests/support/study_fixture.h"
#include "tools/study/workbook_columns.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSampleWorkbook = fs::path(ARDENO_SOURCE_DIR) / "samples" / "study";
constexpr const char* kBuiltDocument = "Sleep Lab-Mood and Sleep.tqv";

// Writes the CSV workbook as a .xlsx the way a study team's spreadsheet holds
// it: numbers as number cells, times of day as time cells, the rest as text.
constexpr const char* kWriteXlsx = R"(
import csv, datetime, os, re, sys
from openpyxl import Workbook
source, target = sys.argv[1], sys.argv[2]
book = Workbook()
book.remove(book.active)
for name in ["settings", "questionnaires", "survey", "choices", "alarms", "participants"]:
    sheet = book.create_sheet(name)
    with open(os.path.join(source, name + ".csv"), newline="", encoding="utf-8") as f:
        for r, row in enumerate(csv.reader(f), start=1):
            for c, text in enumerate(row, start=1):
                if text == "":
                    continue
                if re.fullmatch(r"-?\d+", text) and name != "settings":
                    value = int(text)
                elif re.fullmatch(r"\d\d:\d\d", text):
                    value = datetime.time(int(text[:2]), int(text[3:]))
                else:
                    value = text
                sheet.cell(row=r, column=c, value=value)
book.save(target)
)";

// The sample workbook as spreadsheets, made once for the whole test program
// (LibreOffice takes long to start): openpyxl's .xlsx (inline strings and
// absolute part names, which the reader mends for liborcus); the .xlsx
// LibreOffice saves it as; and the .ods LibreOffice converts it to (time cells,
// which the reader mends too).
struct SpreadsheetWorkbooks {
  platform::TemporaryFolder folder{"ardeno-workbooks"};
  fs::path openpyxl, xlsx, ods;
  std::string failure;

  SpreadsheetWorkbooks() {
    openpyxl = folder.path() / "study.xlsx";
    xlsx = folder.path() / "libreoffice" / "study.xlsx";
    ods = folder.path() / "libreoffice" / "study.ods";
    const fs::path script = folder.path() / "write_xlsx.py";
    std::ofstream(script) << kWriteXlsx;
    const ProcessResult written = RunProcess(
        {"/usr/bin/python3", script.string(), kSampleWorkbook.string(), openpyxl.string()});
    if (written.exitStatus != 0) failure += "openpyxl did not write the workbook: " + written.err;
    Convert(openpyxl, "xlsx", xlsx.parent_path());
    Convert(openpyxl, "ods", ods.parent_path());
  }

  void Convert(const fs::path& from, const std::string& format, const fs::path& folderTo) {
    ProcessOptions options;
    options.environment["HOME"] = folder.path().string();
    const ProcessResult converted =
        RunProcess({"/usr/bin/soffice", "--headless", "--convert-to", format, "--outdir",
                    folderTo.string(), from.string()},
                   options);
    if (converted.exitStatus != 0 || !fs::exists(folderTo / ("study." + format))) {
      failure += "soffice did not convert the workbook to " + format + ": " + converted.out +
                 converted.err;
    }
  }
};

const SpreadsheetWorkbooks& Spreadsheets() {
  static const SpreadsheetWorkbooks workbooks;
  return workbooks;
}

// The study tables' rows the build writes, each table in key order.
std::string TableRows(StudyFixture& study) {
  const char* queries[] = {
      "SELECT AccountId, Name FROM tbl_Account ORDER BY AccountId",
      "SELECT ProtocolId, AccountId, Name, Version, DateCreated, WirelessPassword, SyncId "
      "FROM tbl_Protocol ORDER BY ProtocolId",
      "SELECT ParticipantId, ParticipantCode, ProtocolId, Active, DeviceType FROM "
      "tbl_Participant ORDER BY ParticipantId",
      "SELECT ParticipantCode, TimeZone FROM tbl_ParticipantZone ORDER BY ParticipantCode",
      "SELECT QuestionnaireId, ProtocolID, Name, TimeoutMinutes, AllowGoBack, SyncId FROM "
      "tbl_Questionnaire ORDER BY QuestionnaireId",
      "SELECT questionnaireId, Code, FirstQuestion FROM tbl_Item ORDER BY ItemId",
      "SELECT AlertId, ParticipantId, QuestionnaireId, Type, Sunday, Monday, Tuesday, "
      "Wednesday, Thursday, Friday, Saturday FROM tbl_Alert ORDER BY AlertId",
      "SELECT AlertId, AlertTime FROM tbl_AlertTime ORDER BY AlertTimeId"};
  std::string text;
  for (const char* query : queries) {
    for (const auto& row : study.Rows(query)) {
      for (const std::string& value : row) text += value + "|";
      text += "\n";
    }
    text += "--\n";
  }
  return text;
}

class StudyBuildTest : public ::testing::TestWithParam<studydb::ServerKind> {
 protected:
  StudyBuildTest() : study_(AvailableKind(GetParam())) {}

  void SetUp() override {
    ARDENO_SKIP_WITHOUT_SERVER(GetParam());
    options_.environment = ProgramEnvironment();
    CopyPrograms(study_.folder().path());
    fs::copy(kSampleWorkbook, workbook_);
    SetUpHandheld(handheld_);
  }

  ProcessResult Ardeno(std::vector<std::string> arguments, const fs::path& folder = {}) {
    arguments.insert(arguments.begin(),
                     ((folder.empty() ? study_.folder().path() : folder) / "ardeno").string());
    return RunProcess(arguments, options_);
  }

  ProcessResult Build(const fs::path& workbook, std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {"study", "build", study_.folder().path().string(),
                                          workbook.string()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return Ardeno(arguments);
  }

  void SetUpHandheld(const TemporaryHandheld& handheld, const fs::path& folder = {}) {
    Ardeno({"handheld", "init", handheld.path().string(), "--user", "P101"}, folder);
    Ardeno({"handheld", "setting", handheld.path().string(), "Personalization-Tqvs", "USER",
            "P101"},
           folder);
  }

  void HotSync(const TemporaryHandheld& handheld, const fs::path& folder = {}) {
    const ProcessResult synced = Ardeno({"hotsync", handheld.path().string()}, folder);
    EXPECT_EQ(synced.exitStatus, 0) << synced.out << synced.err;
  }

  std::string NineTables(const TemporaryHandheld& handheld) {
    std::string tables;
    for (const char* table : kNineTables) {
      tables += table + std::string(":\n") +
                Ardeno({"handheld", "dump", handheld.path().string(), table}).out;
    }
    return tables;
  }

  fs::path Document() { return study_.folder().path() / "Backup" / kBuiltDocument; }

  // Rewrites one cell of the CSV workbook's sheet: the first occurrence of `from` in it.
  void EditSheet(const std::string& sheet, const std::string& from, const std::string& to) {
    const fs::path file = workbook_ / (sheet + ".csv");
    std::string text = ReadFileText(file);
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }

  StudyFixture study_;
  TemporaryHandheld handheld_;
  ProcessOptions options_;
  fs::path workbook_ = study_.folder().root() / "workbook";
};

TEST_P(StudyBuildTest, SampleWorkbookBuildsTheSampleStudyAndASecondBuildChangesNothing) {
  const ProcessResult built = Build(workbook_);
  ASSERT_EQ(built.exitStatus, 0) << built.out << built.err;
  const ProcessResult checked = Ardeno({"check", study_.folder().path().string()});
  EXPECT_EQ(checked.exitStatus, 0) << checked.out;

  StudyFixture sample(study_.kind());
  BuildSampleStudy(sample);
  EXPECT_EQ(TableRows(study_), TableRows(sample));

  // The document's handheld tables are the sample document's, given the same date.
  const std::string document = ReadFileText(Document());
  const std::string dateModified =
      std::regex_replace(document, std::regex("^[^]*datemodified=\"([^\"]*)\"[^]*$"), "$1");
  HotSync(handheld_);
  const fs::path sampleDocument = sample.folder().path() / "Backup" / kSampleProtocolFile;
  const std::string sampleText =
      std::regex_replace(ReadFileText(sampleDocument), std::regex("datemodified=\"[^\"]*\""),
                         "datemodified=\"" + dateModified + "\"");
  std::ofstream(sampleDocument, std::ios::binary | std::ios::trunc) << sampleText;
  TemporaryHandheld sampleHandheld;
  SetUpHandheld(sampleHandheld, sample.folder().path());
  HotSync(sampleHandheld, sample.folder().path());
  EXPECT_NE(NineTables(handheld_).find("How many minutes did it take you"), std::string::npos);
  EXPECT_EQ(NineTables(handheld_), NineTables(sampleHandheld));

  const std::string rows = TableRows(study_);
  const ProcessResult again = Build(workbook_);
  ASSERT_EQ(again.exitStatus, 0) << again.err;
  EXPECT_EQ(again.out, "Backup/" + std::string(kBuiltDocument) + " unchanged\nno table changed\n");
  EXPECT_EQ(ReadFileText(Document()), document);
  EXPECT_EQ(TableRows(study_), rows);
}

TEST_P(StudyBuildTest, SampleDocumentAndRowsAreWhatTheBuildMakesOfTheSampleWorkbook) {
  fs::create_directories(study_.folder().path() / "Backup");
  const fs::path document = study_.folder().path() / "Backup" / kSampleProtocolFile;
  fs::copy_file(kSampleWorkbook.parent_path() / "Backup" / kSampleProtocolFile, document);
  const std::string sampleText = ReadFileText(document);
  const ProcessResult built = Build(workbook_);
  ASSERT_EQ(built.exitStatus, 0) << built.err;
  EXPECT_TRUE(built.out.starts_with("Backup/" + std::string(kSampleProtocolFile) + " unchanged\n"))
      << built.out;
  EXPECT_EQ(ReadFileText(document), sampleText);
  StudyFixture sample(study_.kind());
  BuildSampleStudy(sample);
  const char* dates = "SELECT DateCreated, DateModified FROM tbl_Protocol";
  EXPECT_EQ(study_.Rows(dates), sample.Rows(dates));
  EXPECT_EQ(TableRows(study_), TableRows(sample));
}

// A study made the old way moves: its exported workbook builds the same
// document and rows into an empty study, and exports again byte for byte.
TEST_P(StudyBuildTest, ExportedWorkbookBuildsTheSameStudyIntoAnEmptyOne) {
  StudyFixture sample(study_.kind());
  BuildSampleStudy(sample);
  CopyPrograms(sample.folder().path());
  const fs::path exported = study_.folder().root() / "exported";
  const ProcessResult written = Ardeno(
      {"study", "export", sample.folder().path().string(), "--out", exported.string()});
  ASSERT_EQ(written.exitStatus, 0) << written.err;

  const ProcessResult built = Build(exported);
  ASSERT_EQ(built.exitStatus, 0) << built.out << built.err;
  const std::regex dateModified("datemodified=\"[^\"]*\"");
  const auto withoutDate = [&](const fs::path& document) {
    return std::regex_replace(ReadFileText(document), dateModified, "");
  };
  EXPECT_EQ(withoutDate(Document()),
            withoutDate(sample.folder().path() / "Backup" / kSampleProtocolFile));
  EXPECT_EQ(TableRows(study_), TableRows(sample));

  const fs::path again = study_.folder().root() / "exported-again";
  ASSERT_EQ(Ardeno({"study", "export", study_.folder().path().string(), "--out",
                    again.string()})
                .exitStatus,
            0);
  for (const auto& sheet : tools::kWorkbookSheets) {
    const std::string file = std::string(sheet.sheet) + ".csv";
    EXPECT_EQ(ReadFileText(again / file), ReadFileText(exported / file)) << file;
  }
}

TEST_P(StudyBuildTest, OpenpyxlAndLibreOfficeWorkbooksBuildTheSameStudyAsTheCsvFolder) {
  const SpreadsheetWorkbooks& spreadsheets = Spreadsheets();
  ASSERT_EQ(spreadsheets.failure, "");
  ASSERT_EQ(Build(workbook_).exitStatus, 0);
  const std::string document = ReadFileText(Document());
  const std::string rows = TableRows(study_);
  for (const fs::path& workbook : {spreadsheets.openpyxl, spreadsheets.xlsx, spreadsheets.ods}) {
    const ProcessResult built = Build(workbook);
    EXPECT_EQ(built.exitStatus, 0) << workbook << ":\n" << built.err;
    EXPECT_EQ(built.out, "Backup/" + std::string(kBuiltDocument) + " unchanged\nno table changed\n")
        << workbook;
    EXPECT_EQ(ReadFileText(Document()), document) << workbook;
    EXPECT_EQ(TableRows(study_), rows) << workbook;
  }
}

TEST_P(StudyBuildTest, ChangedLabelReachesTheHandheldAtTheNextHotSyncAndChangesNothingElse) {
  ASSERT_EQ(Build(workbook_).exitStatus, 0);
  HotSync(handheld_);
  const std::string before = NineTables(handheld_);
  const std::string rows = TableRows(study_);

  EditSheet("survey", "Anything else about your day?", "Anything else about today?");
  const ProcessResult rebuilt = Build(workbook_);
  ASSERT_EQ(rebuilt.exitStatus, 0) << rebuilt.err;
  EXPECT_NE(rebuilt.out.find("write Backup/"), std::string::npos) << rebuilt.out;
  EXPECT_NE(rebuilt.out.find("update protocol Mood and Sleep: DateModified"), std::string::npos);
  EXPECT_EQ(TableRows(study_), rows);
  HotSync(handheld_);
  const std::string after = NineTables(handheld_);

  // Line by line, the handheld's tables differ in the label and the protocol's date only.
  std::istringstream was(before), is(after);
  std::string old, now;
  std::vector<std::string> changed;
  while (std::getline(was, old) && std::getline(is, now)) {
    if (old != now) changed.push_back(now);
  }
  EXPECT_FALSE(std::getline(is, now)) << "the tables grew";
  ASSERT_EQ(changed.size(), 2u) << after;
  const auto changedHolds = [&](const std::string& piece) {
    return std::any_of(changed.begin(), changed.end(), [&](const std::string& line) {
      return line.find(piece) != std::string::npos;
    });
  };
  EXPECT_TRUE(changedHolds("E5|Anything else about today?|")) << after;
  EXPECT_TRUE(changedHolds("Mood and Sleep|1.2.0|2024-01-08T09:00:00|")) << after;
}

TEST_P(StudyBuildTest, ParticipantWithStoredSessionsIsNeverRemoved) {
  ASSERT_EQ(Build(workbook_).exitStatus, 0);
  study_.Insert("INSERT INTO tbl_DeviceSession (ProtocolId, ParticipantCode, SourceQuestionnaire) "
                "VALUES (1, 'P103', 'Nap log')");
  EditSheet("participants", "P102,yes,\nP103,yes,\n", "");
  EditSheet("alarms", "Evening,perdevice,P102,daily,22:00,,,,,,,,,,\n", "");
  EditSheet("alarms", "Evening,perdevice,P103,daily,21:00 22:15,,,,,,,,,,\n", "");
  const std::string rows = TableRows(study_);

  const ProcessResult refused = Build(workbook_);
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_NE(refused.err.find("refused: participant P103 is not in the workbook but has 1 stored"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(TableRows(study_), rows);

  // Kept but inactive, P103 stays; P102, who has no data, goes with the alarm.
  EditSheet("participants", "P101,yes,Europe/Berlin\n", "P101,yes,Europe/Berlin\nP103,no,\n");
  const ProcessResult dryRun = Build(workbook_, {"--dry-run"});
  EXPECT_EQ(dryRun.exitStatus, 0) << dryRun.err;
  EXPECT_NE(dryRun.out.find("would remove participant P102"), std::string::npos) << dryRun.out;
  EXPECT_EQ(TableRows(study_), rows);

  const ProcessResult built = Build(workbook_);
  EXPECT_EQ(built.exitStatus, 0) << built.err;
  EXPECT_EQ(study_.Rows("SELECT ParticipantCode, Active FROM tbl_Participant ORDER BY 1"),
            (std::vector<std::vector<std::string>>{{"P101", "True"}, {"P103", "False"}}));
  EXPECT_EQ(study_.Value("SELECT COUNT(*) FROM tbl_Alert WHERE QuestionnaireId = 2"), "1");
}

TEST_P(StudyBuildTest, BrokenWorkbookWritesNothing) {
  EditSheet("survey", "allow_dont_know", "allow_dontknow");
  EditSheet("alarms", "Morning,scheduled", "Morning,Scheduled");
  const ProcessResult refused = Build(workbook_);
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_NE(refused.err.find("survey, row 1, column allow_dontknow: no such column (fix: call it "
                             "allow_dont_know)"),
            std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("alarms, row 2, column kind: no alarm kind \"Scheduled\""),
            std::string::npos);
  EXPECT_NE(refused.err.find("nothing was written"), std::string::npos);
  EXPECT_EQ(study_.Value("SELECT COUNT(*) FROM tbl_Protocol"), "0");
  EXPECT_FALSE(fs::exists(Document()));
}

ARDENO_ON_BOTH_SERVER_KINDS(StudyBuildTest);

}  // namespace
}  // namespace ardeno::testing
