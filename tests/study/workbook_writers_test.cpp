// The workbook writers: CSV text as RFC 4180 has it, the CSV folder written the
// same each time and refused when it holds anything else, and the .xlsx file
// read back cell for cell (all text, the header bold) by openpyxl and by
// LibreOffice, which re-saves it for openpyxl to read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "platform/temporary_folder.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/process_runner.h"
#include "tests/support/xlsx_cells.h"
#include "tools/study/workbook_writers.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;
using tools::Workbook;
using tools::WorkbookSheet;

// Cells a spreadsheet would take for numbers, dates, times or formulas, and
// texts that need quoting.
Workbook AwkwardWorkbook() {
  // The order matters: the CSV folder test takes the survey as sheets[1]. The last sheet has a
  // header and no rows, which covers the smallest sheet a writer gets here.
  return {{
      {"settings", {{"account", "version"}, {"Sleep Lab", "1.20"}}},
      {"survey",
       {{"questionnaire", "type", "name", "label"},
        {"Morning", "note", "007", "=1+1"},
        {"Evening", "time", "07:30", "Line one\nline two"},
        {"Ünïcödé ✓", "", "2024-01-08", "say \"hi\", then go"},
        {"+41", "-3", "1e5", " blank at both ends "},
        {"TRUE", "@sum", "50%", "1/2"}}},
      {"alarms", {{"questionnaire", "kind"}}},
  }};
}

// Lists the workbook's cells through the helper that describes text cells under a bold header, in
// the form CellsOpenpyxlReads returns them. A cell read back as a number or date, or a header that
// lost its bold type, then shows as a difference between two lists of strings.
std::vector<std::string> ExpectedCells(const Workbook& workbook) {
  std::vector<SheetCells> sheets;
  for (const WorkbookSheet& sheet : workbook.sheets) sheets.emplace_back(sheet.name, sheet.rows);
  return TextCellsUnderABoldHeader(sheets);
}

// Gives the message of what the write threw, or an empty string when it threw nothing. A write
// that is wrongly accepted therefore fails the caller's search for the expected words. Only
// exceptions derived from std::exception are turned into text.
std::string ErrorOf(const std::function<void()>& write) {
  try {
    write();
  } catch (const std::exception& failure) {
    return failure.what();
  }
  return "";
}

// Cells that look like numbers, times or formulas, or have blanks at their ends, must come out
// unquoted. Only a comma, a quote or a line break calls for quotes, and a quote inside is doubled.
TEST(WorkbookCsvTest, SheetTextIsRfc4180WithCrlfLineEndsAndQuotesOnlyWhereNeeded) {
  const struct {
    const char* cell;
    const char* field;
  } cases[] = {
      {"plain", "plain"},
      {"007", "007"},
      {"=1+1", "=1+1"},  // our own files carry no formula guard
      {"07:30", "07:30"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"", ""},
      {"Ünïcödé ✓", "Ünïcödé ✓"},
      {" blank ", " blank "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    // The tried cell stands first with a plain x after it, so a field that ends in the wrong place
    // also spoils the rest of the line. For a,b the second line is "a,b",x with the quotes written
    // out.
    const WorkbookSheet sheet{"survey", {{"label", "name"}, {c.cell, "x"}}};
    EXPECT_EQ(tools::SheetCsvText(sheet), "label,name\r\n" + std::string(c.field) + ",x\r\n");
  }
}

TEST(WorkbookCsvTest, TheFolderHoldsASheetPerFileWithTheSameBytesAtEveryExport) {
  const platform::TemporaryFolder scratch("workbook-csv");
  const fs::path folder = scratch.path() / "sheets";
  const Workbook workbook = AwkwardWorkbook();
  tools::WriteWorkbook(workbook, folder);
  // The mask leaves just the owner, group and other bits. The comparison is exact: the owner may
  // do everything, and group and others nothing.
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files.push_back(entry.path().filename().string());
  }
  // A directory iterator gives entries in no set order, so the names are sorted before they are
  // compared with the sorted list.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"alarms.csv", "settings.csv", "survey.csv"}));
  const std::string survey = ReadFileText(folder / "survey.csv");
  EXPECT_EQ(survey, tools::SheetCsvText(workbook.sheets[1]));
  // A sheet without rows still gets its file, holding the header line alone.
  EXPECT_EQ(ReadFileText(folder / "alarms.csv"), "questionnaire,kind\r\n");

  tools::WriteWorkbook(workbook, folder);  // over an earlier export: allowed, the same bytes
  EXPECT_EQ(ReadFileText(folder / "survey.csv"), survey);
}

TEST(WorkbookCsvTest, AFolderHoldingAnythingElseALinkOrAFileIsRefusedAndLeftAsItIs) {
  // Each case makes its own obstacle at the output path, inside a scratch folder where nothing
  // stands there yet. The error column holds the part of the message that must appear, with the
  // offending name in brackets where there is one.
  const struct {
    const char* name;
    void (*prepare)(const fs::path& out, const fs::path& scratch);
    const char* error;
  } cases[] = {
      {"another file beside a sheet",
       [](const fs::path& out, const fs::path&) {
         fs::create_directory(out);
         // The unnamed stream is closed at the end of the statement, so the text is in the file
         // before the writer looks at the folder.
         std::ofstream(out / "notes.txt") << "mine";
       },
       "holds files other than the workbook's sheets (notes.txt)"},
      {"a folder named like a sheet",
       [](const fs::path& out, const fs::path&) { fs::create_directories(out / "survey.csv"); },
       "holds files other than the workbook's sheets (survey.csv)"},
      {"a link to a folder",
       [](const fs::path& out, const fs::path& scratch) {
         fs::create_directory(scratch / "elsewhere");
         fs::create_directory_symlink(scratch / "elsewhere", out);
       },
       "is a symbolic link"},
      {"a file", [](const fs::path& out, const fs::path&) { std::ofstream(out) << "mine"; },
       "is not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::TemporaryFolder scratch("workbook-csv");
    const fs::path out = scratch.path() / "sheets";
    c.prepare(out, scratch.path());
    // Only the first case passes this condition: the others have a folder named survey.csv, a link
    // or a plain file at the output path. is_directory follows links, so the link needs its own
    // check, or the old sheet would be put into the folder it points to.
    if (fs::is_directory(out) && !fs::is_symlink(out) && !fs::exists(out / "survey.csv")) {
      std::ofstream(out / "survey.csv") << "old";
    }
    const std::string error = ErrorOf([&] { tools::WriteWorkbook(AwkwardWorkbook(), out); });
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // Holds for the first case alone, where the earlier sheet must keep its old text although a
    // sheet of that name was to be written. In the other cases no regular file has this path, and
    // the check is skipped.
    if (fs::is_regular_file(out / "survey.csv")) {
      EXPECT_EQ(ReadFileText(out / "survey.csv"), "old");
    }
    // No case creates a settings.csv, so finding one would mean the writer had started on the
    // sheets before it refused. The next line looks in the link's target, in case the writer
    // followed the link.
    EXPECT_FALSE(fs::exists(out / "settings.csv"));
    EXPECT_FALSE(fs::exists(scratch.path() / "elsewhere" / "settings.csv"));
  }
}

TEST(WorkbookXlsxTest, OpenpyxlAndLibreOfficeReadEveryCellAsTheTextWrittenUnderABoldHeader) {
  const platform::TemporaryFolder scratch("workbook-xlsx");
  const Workbook workbook = AwkwardWorkbook();
  const fs::path xlsx = scratch.path() / "study.XLSX";  // the ending in any case
  tools::WriteWorkbook(workbook, xlsx);
  ASSERT_TRUE(fs::is_regular_file(xlsx));
  // The file may be read and written by its owner and by nobody else, and it is not executable.
  EXPECT_EQ(fs::status(xlsx).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  const std::vector<std::string> expected = ExpectedCells(workbook);
  EXPECT_EQ(CellsOpenpyxlReads(xlsx), expected);

  const std::string bytes = ReadFileText(xlsx);
  // The second write goes over the first file, so this also shows that an existing .xlsx is
  // replaced and not refused.
  tools::WriteWorkbook(workbook, xlsx);
  EXPECT_EQ(ReadFileText(xlsx), bytes) << "the same workbook gives the same bytes";

  // LibreOffice opens our file and saves it again in its own way.
  const fs::path converted = scratch.path() / "libreoffice";
  // The time limit ends a hung conversion with a nonzero status, which the assertion below
  // reports. The profile inside the scratch folder keeps the run apart from the user's own
  // LibreOffice settings and from an instance that is already open.
  const ProcessResult saved = RunProcess(
      {"/usr/bin/timeout", "180", "soffice",
       "-env:UserInstallation=file://" + (scratch.path() / "profile").string(), "--headless",
       "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", converted.string(),
       xlsx.string()});
  // Stops the test here, since without a successful conversion there is no file for the last
  // comparison to read.
  ASSERT_EQ(saved.exitStatus, 0) << "libreoffice-calc-nogui (scripts/install-deps.sh): "
                                 << saved.out << saved.err;
  // The converter keeps the base name and writes the new ending in lower case, so study.XLSX comes
  // back as study.xlsx.
  EXPECT_EQ(CellsOpenpyxlReads(converted / "study.xlsx"), expected);
}

}  // namespace
}  // namespace ardeno::testing
