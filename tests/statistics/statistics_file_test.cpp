// SPSS and Stata files read back by clients that no one here wrote: PSPP (the
// .sav, in batch mode) and R's haven (the .sav and the .dta). Labels with
// accents, the euro sign and quotes, the reserved codes as labelled missing
// values, a 5,000-character text and each variable kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/error.h"
#include "platform/temporary_folder.h"
#include "tests/support/statistics_readers.h"
#include "tools/statistics/statistics_file.h"

namespace ardeno::tools {
namespace {

namespace fs = std::filesystem;
using testing::HavenListing;
using testing::PsppCsv;

// The phrase is 21 bytes long: 238 of them make 4998, and the cut at 5000 keeps the "Sl" of the
// next. The note therefore does not end in a blank, which an SPSS string would lose, and as it is
// plain ASCII the cut cannot split a character. Its quotes put each reader's quoting to the test
// along the whole length.
const std::string kLongNote = [] {
  std::string note;
  while (note.size() < 5000) note += "Slept badly, \"again\" ";
  return note.substr(0, 5000);
}();

StatisticsTable TableOfCases() {
  StatisticsTable table;
  table.fileLabel = "Sleep Lab: \"Mood\" é € 1.2";
  // The variables cover each kind, with and without the flag for reserved codes. Mood brings its
  // own label for -9999 while cups labels only 0, so one shows the item's wording kept and the
  // other the general wording filled in.
  table.variables = {
      {"participant", "Participant", VariableKind::Text, {}, false, {}, {}},
      {"mood", "Your mood \"today\"? é €", VariableKind::Number,
       {{1, "Très bien"}, {2, "5 € or \"more\""}, {-9999, "Cannot say"}}, true, {}, {}},
      {"cups", "How many cups?", VariableKind::Number, {{0, "none"}}, true, {}, {}},
      {"ratio", "A fraction", VariableKind::Number, {}, false, {}, {}},
      {"woke", "When did you wake?", VariableKind::DateTime, {}, true, {}, {}},
      {"day", "Which day?", VariableKind::Date, {}, false, {}, {}},
      {"bedtime", "Bedtime", VariableKind::Time, {}, false, {}, {}},
      {"note", "Anything else?", VariableKind::Text, {}, false, {}, {}},
  };
  // The second row holds reserved codes in mood, cups and woke; the third has absent values in
  // ratio, day and note. The two must stay apart: a code comes back as a labelled missing value,
  // an absent one as plainly missing. 29 February 2024 and the last second of 1999 try the date
  // arithmetic at its edges.
  table.rows = {
      {"P101", "1", "3", "2.5", "2024-03-05 07:30:00", "2024-03-05", "22:30", kLongNote},
      {"P102", "-9999", "-9991", "-0.25", "-9999", "2024-02-29", "23:59:59", "café \"x\" €"},
      {"P103", "2", "-9992", std::nullopt, "1999-12-31 23:59:59", std::nullopt, "07:05",
       std::nullopt},
  };
  return table;
}

// A text as R's encodeString quotes it.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  // A quote gets a backslash before it, so a text holding "x" is listed with \"x\". Backslashes
  // are passed through as they are, and the note given to it has none.
  for (char c : text) quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
  return quoted + "\"";
}

// Every call writes the same table afresh, under a name that depends on the format, so both files
// can lie in the folder together. The folder must be declared before the reference to its path,
// which is bound to it on construction.
class StatisticsFileTest : public ::testing::Test {
 protected:
  fs::path Write(StatisticsFormat format) {
    const fs::path path = folder_ / (format == StatisticsFormat::Sav ? "cases.sav" : "cases.dta");
    std::ofstream out(path, std::ios::binary);
    WriteStatisticsFile(TableOfCases(), format, out);
    return path;
  }

  platform::TemporaryFolder scratch_{"statistics"};
  const fs::path& folder_ = scratch_.path();
};

TEST_F(StatisticsFileTest, PsppReadsTheDictionaryTheLabelsAndTheValues) {
  const std::string csv = PsppCsv(Write(StatisticsFormat::Sav), folder_);
  // The first eight are dictionary lines: name, position, label, measure, role, widths and
  // formats, then the missing values, which stand only at variables that allow reserved codes. The
  // later ones are value labels, the file label and the data. PSPP writes CSV, so a quote inside a
  // field is doubled and the field is quoted.
  const std::string lines[] = {
      "participant,1,Participant,Nominal,Input,8,Left,A4,A4,",
      "mood,2,\"Your mood \"\"today\"\"? é €\",Nominal,Input,8,Right,F8.0,F8.0,"
      "-9999; -9991; -9992",
      "cups,3,How many cups?,Nominal,Input,8,Right,F8.0,F8.0,-9999; -9991; -9992",
      "ratio,4,A fraction,Scale,Input,8,Right,F8.2,F8.2,",
      "woke,5,When did you wake?,Scale,Input,8,Right,DATETIME20.0,DATETIME20.0,"
      "-9999; -9991; -9992",
      "day,6,Which day?,Scale,Input,8,Right,DATE11,DATE11,",
      "bedtime,7,Bedtime,Scale,Input,8,Right,TIME8.0,TIME8.0,",
      "note,8,Anything else?,Nominal,Input,8,Left,A5000,A5000,",
      // The item's own words for don't know; the general ones for the bound codes.
      "\"Your mood \"\"today\"\"? é €\",-9999[a],Cannot say",
      ",-9992[a],Upper bound code",
      ",-9991[a],Lower bound code",
      ",1,Très bien",
      ",2,\"5 € or \"\"more\"\"\"",
      "How many cups?,-9999[a],Don't know",
      ",0,none",
      "Label,\"Sleep Lab: \"\"Mood\"\" é € 1.2\"",
      "participant,mood,cups,ratio,woke,day,bedtime,note",
      "P101,1,3,2.50,05-MAR-2024 07:30:00,05-MAR-2024,22:30:00,\"" +
          [] {
            // Doubles the note's quotes as CSV does, so that all 5,000 characters are compared and
            // not just their beginning.
            std::string doubled;
            for (char c : kLongNote) doubled += c == '"' ? std::string("\"\"") : std::string(1, c);
            return doubled;
          }() + "\"",
      "P102,-9999,-9991,-.25,.,29-FEB-2024,23:59:59,\"café \"\"x\"\" €\"",
      // PSPP pads the system-missing mark to the two decimals of the format.
      "P103,2,-9992,.  ,31-DEC-1999 23:59:59,.,07:05:00,",
  };
  for (const std::string& line : lines) {
    // The line end ties each match to the end of a line, but its start is free and the order of
    // the lines is not checked.
    EXPECT_NE(csv.find(line + "\n"), std::string::npos) << line.substr(0, 200) << "\nnot in\n" << csv;
  }
}

TEST_F(StatisticsFileTest, HavenReadsTheSameValuesFromBothFormats) {
  struct Expected {
    const char* variable;
    std::string type;
    std::vector<std::string> values;  // row by row, with the missing mark and label
  };
  // Missing either way: the user-missing value in SPSS, the tag of the extended
  // missing value in Stata.
  const auto missing = [](StatisticsFormat format, const char* spss, const char* stata) {
    // The pairs used below are -9999 with a, -9991 with b and -9992 with c. For -9999 the result
    // ends in the number for the .sav and in the letter for the .dta.
    return std::string("NA\tmissing\t") + (format == StatisticsFormat::Sav ? spss : stata);
  };
  for (const StatisticsFormat format : {StatisticsFormat::Sav, StatisticsFormat::Dta}) {
    const bool sav = format == StatisticsFormat::Sav;
    const std::string listing = HavenListing(Write(format));
    // An absent number or date is a bare NA without the missing mark. An absent text comes back as
    // an empty string, because strings in these formats have no missing value.
    const Expected expected[] = {
        {"participant", "character", {"\"P101\"", "\"P102\"", "\"P103\""}},
        {"mood",
         "haven_labelled",
         {"1\tlabel\t\"Très bien\"", missing(format, "-9999", "a") + "\tlabel\t\"Cannot say\"",
          "2\tlabel\t\"5 € or \\\"more\\\"\""}},
        {"cups",
         "haven_labelled",
         {"3", missing(format, "-9991", "b") + "\tlabel\t\"Lower bound code\"",
          missing(format, "-9992", "c") + "\tlabel\t\"Upper bound code\""}},
        {"ratio", "numeric", {"2.5", "-0.25", "NA"}},
        {"day", "Date", {"2024-03-05", "2024-02-29", "NA"}},
        {"note", "character", {Quoted(kLongNote), "\"café \\\"x\\\" €\"", "\"\""}},
    };
    EXPECT_NE(listing.find("file\t\"Sleep Lab: \\\"Mood\\\" é € 1.2\"\n"), std::string::npos)
        << listing;
    for (const Expected& e : expected) {
      const std::string label = e.variable == std::string("mood")
                                    ? "\"Your mood \\\"today\\\"? é €\""
                                    : "";
      const std::string declared = std::string("variable\t") + e.variable + "\t";
      const auto at = listing.find(declared);
      // Fatal on a mismatch: without the variable's declaration the value checks after it would
      // only repeat the same failure.
      ASSERT_NE(at, std::string::npos) << e.variable << "\n" << listing;
      EXPECT_NE(listing.find(declared + (label.empty() ? "" : label + "\t" + e.type + "\n")),
                std::string::npos)
          << e.variable;
      for (std::size_t row = 0; row < e.values.size(); ++row) {
        // The listing numbers rows from 1. The line end makes the whole value match, so an
        // unexpected mark or label after it fails the check.
        const std::string line = "value\t" + std::string(e.variable) + "\t" +
                                 std::to_string(row + 1) + "\t" + e.values[row] + "\n";
        EXPECT_NE(listing.find(line), std::string::npos)
            << (sav ? "sav: " : "dta: ") << line.substr(0, 200) << "\n" << listing.substr(0, 4000);
      }
    }
    // Moments come back as moments; a reserved code in one is missing, not a moment.
    for (const std::string& line :
         {std::string("value\twoke\t1\t2024-03-05 07:30:00"), std::string("value\twoke\t2\tNA\tmissing\t") + (sav ? "\n" : "a"),
          std::string("value\twoke\t3\t1999-12-31 23:59:59"),
          std::string("value\tbedtime\t1\t") + (sav ? "22:30:00" : "1960-01-01 22:30:00"),
          std::string("value\tbedtime\t3\t") + (sav ? "07:05:00" : "1960-01-01 07:05:00")}) {
      // No line end is added here, so each text need only match the start of a value. Stata has no
      // type for a time of day: 22:30 is stored as a moment on 1 January 1960, the day its clock
      // starts, while SPSS gives back the time alone.
      EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing.substr(0, 4000);
    }
  }
}

TEST_F(StatisticsFileTest, AValueThatIsNotOfItsVariablesKindIsRefused) {
  StatisticsTable table = TableOfCases();
  // Column 3 is ratio, a number. The writer has to throw here and not store the text as a missing
  // value, which would lose an answer without a word.
  table.rows[0][3] = "two and a half";
  std::ostringstream out;
  EXPECT_THROW(WriteStatisticsFile(table, StatisticsFormat::Sav, out), Error);
}

}  // namespace
}  // namespace ardeno::tools
