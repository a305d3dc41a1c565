// The export registry: which formats `ardeno results` and `ardeno codebook`
// offer, and the usage errors for a name neither knows or a file format
// without a file.
#include "tools/report/export_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/command_line.h"

namespace ardeno::tools {
namespace {

// The list of format names is checked for answers and for the codebook, then the choice of one
// format by name. The same name can be right for one export and refused for the other, as html is,
// so the cases pair what is exported with the name and with whether a file was given.
TEST(ExportFormatsTest, EachCommandListsTheFormatsThatWriteWhatItExports) {
  EXPECT_EQ(ExportFormatChoices(ExportOf::Answers), "csv|tsv|sav|dta");
  EXPECT_EQ(ExportFormatChoices(ExportOf::Codebook), "html|csv");
}

TEST(ExportFormatsTest, AFormatIsChosenByNameOrRefusedWithTheChoices) {
  const struct {
    ExportOf what;
    std::string name;
    bool toFile;
    std::string chosenOrError;
  } cases[] = {
      {ExportOf::Answers, "csv", false, "csv"},
      {ExportOf::Answers, "tsv", false, "tsv"},
      {ExportOf::Answers, "dta", true, "dta"},
      {ExportOf::Answers, "sav", false, "--format sav writes a file: give --out FILE"},
      {ExportOf::Answers, "html", true, "--format is csv, tsv, sav or dta, not html"},
      {ExportOf::Codebook, "html", false, "html"},
      {ExportOf::Codebook, "csv", true, "csv"},
      {ExportOf::Codebook, "tsv", false, "--format is html or csv, not tsv"},
      {ExportOf::Codebook, "", false, "--format is html or csv, not "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One expected string serves both outcomes, a format's name or the full error text. A return
    // where an error was due, or a throw where a name was due, therefore fails on the comparison.
    try {
      const ExportFormat& format = ChosenExportFormat(c.what, c.name, c.toFile);
      EXPECT_EQ(format.name, c.chosenOrError);
      // Since csv is offered for both exports, the name alone does not show that the chosen format
      // can write what was asked for.
      EXPECT_TRUE(c.what == ExportOf::Answers ? format.writeAnswers != nullptr
                                              : format.writeCodebook != nullptr);
    } catch (const UsageError& error) {
      EXPECT_EQ(error.what(), c.chosenOrError);
    }
  }
}

}  // namespace
}  // namespace ardeno::tools
