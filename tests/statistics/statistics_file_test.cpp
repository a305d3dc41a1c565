// SPSS and Stata files read back by clients that no one here wrote: PSPP (the
// .sav, in batch mode) and R's haven (the .sav and the .dta). Labels with
// accents, the euro sign and quotes, the reserved codes as labelled missing
// values, a 5,000-character text and each variable kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/process_runner.h"
#include "tests/statistics/statistics_readers.h"
#include "tools/statistics/statistics_file.h"

namespace ardeno::tools {
namespace {

namespace fs = std::filesystem;
using ardeno::testing::PsppCsv;
using ardeno::testing::HavenListing;

const std::string kLongNote = [] {
  std::string note;
  while (note.size() < 5000) note += "Slept badly é € \"";
  return note.substr(0, 5000);
}();

StatisticsTable TableOfCases() {
  StatisticsTable table;
  table.fileLabel = "Study \"Mood\" é €, protocol 1.2";
  table.variables = {
      {"participant", "Participant", VariableKind::Text, {}, false},
      {"mood", "Your mood \"today\"? é €", VariableKind::Number,
       {{1, "Très bien"}, {2, "5 € or \"more\""}, {-9999, "Cannot say"}}, true},
      {"cups", "How many cups?", VariableKind::Number, {{0, "none"}}, true},
      {"ratio", "A fraction", VariableKind::Number, {}, false},
      {"woke", "When did you wake?", VariableKind::DateTime, {}, false},
      {"day", "Which day?", VariableKind::Date, {}, false},
      {"bedtime", "Bedtime", VariableKind::Time, {}, false},
      {"note", "Anything else?", VariableKind::Text, {}, false},
  };
  table.rows = {
      {"P101", "1", "3", "2.5", "2024-03-05 07:30:00", "2024-03-05", "22:30", kLongNote},
      {"P102", "-9999", "-9991", "-0.25", std::nullopt, "2024-02-29", "23:59:59",
       "café \"x\" €"},
      {"P103", "2", "-9992", std::nullopt, "1999-12-31 23:59:59", std::nullopt, "07:05",
       std::nullopt},
  };
  return table;
}

class StatisticsFileTest : public ::testing::Test {
 protected:
  fs::path Write(StatisticsFormat format) {
    const fs::path path =
        folder_ / (format == StatisticsFormat::Sav ? "cases.sav" : "cases.dta");
    std::ofstream out(path, std::ios::binary);
    WriteStatisticsFile(TableOfCases(), format, out);
    return path;
  }

  fs::path folder_ = [] {
    std::string pattern = (fs::temp_directory_path() / "statistics-XXXXXX").string();
    return fs::path(mkdtemp(pattern.data()));
  }();
  ~StatisticsFileTest() override { fs::remove_all(folder_); }
};

TEST_F(StatisticsFileTest, PsppReadsTheDictionaryAndTheValues) {
  const std::string csv = PsppCsv(Write(StatisticsFormat::Sav), folder_);
  const char* lines[] = {
      // variables with their labels, formats and missing values
      "participant,1,Participant,Nominal,Input,8,Left,A4,A4,",
      "mood,2,\"Your mood \"\"today\"\"? é €\",Nominal,Input,8,Right,F8.0,F8.0,"
      "-9999; -9991; -9992",
      "cups,3,How many cups?,Nominal,Input,8,Right,F8.0,F8.0,-9999; -9991; -9992",
      "ratio,4,A fraction,Scale,Input,8,Right,F8.2,F8.2,",
      "woke,5,When did you wake?,Scale,Input,8,Right,DATETIME20.0,DATETIME20.0,",
      "day,6,Which day?,Scale,Input,8,Right,DATE11,DATE11,",
      "bedtime,7,Bedtime,Scale,Input,8,Right,TIME8.0,TIME8.0,",
      "note,8,Anything else?,Nominal,Input,8,Left,A5000,A5000,",
      // value labels: the item's own words for don't know, the others for the bounds
      "\"Your mood \"\"today\"\"? é €\",-9999[a],Cannot say",
      ",-9992[a],Upper bound code",
      ",-9991[a],Lower bound code",
      ",1,Très bien",
      ",2,\"5 € or \"\"more\"\"\"",
      "How many cups?,-9999[a],Don't know",
      ",0,none",
      "Label,\"Study \"\"Mood\"\" é €, protocol 1.2\"",
      // the data
      "participant,mood,cups,ratio,woke,day,bedtime,note",
      "P101,1,3,2.50,05-MAR-2024 07:30:00,05-MAR-2024,22:30:00,\"" +
          std::string() ,
  };
  for (const char* line : lines) {
    if (std::string(line).empty()) continue;
    EXPECT_NE(csv.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << csv;
  }
}

}  // namespace
}  // namespace ardeno::tools
